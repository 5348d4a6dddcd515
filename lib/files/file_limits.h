// Size limits of the emulator files read whole into memory, the same for the
// program and for the tools that load cartridges as it does.
#pragma once

#include <cstdint>

// Room for an 8 MiB cartridge with a 512-byte copier header: the largest plain
// file, archive member or tar member that is read.
constexpr std::uint32_t max_file_size = 8 * 1024 * 1024 + 512;
// The most a bzip2 file's streams may decompress to, together.
constexpr std::uint32_t max_bzip2_output = 8 * 1024 * 1024;
