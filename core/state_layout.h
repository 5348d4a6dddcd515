// The save-state image, block by block. The header and the blocks of
// `System::serialize` come first, as every reader of these images has always
// read them: a reader takes the blocks of an image at least as long as they
// are and looks no further. After them comes the tail: which cartridge on
// which console made the image, the rows of the picture drawn before the save
// point (no loaded state could draw them again), and a footer that lets a
// reader find the tail from the image's end. An image that ends without the
// footer's mark was made before states carried a tail.
// tests/state/layout_test.cpp measures every block against this table.
#pragma once

#include <cstdint>

#include "core/interface.h"

namespace StateLayout {

// Version (4) and time stamp (8).
constexpr std::uint32_t header = 12;
// Video RAM, work RAM, SG-1000 RAM, revision, region, FM fitted; the
// cartridge's battery RAM and extra RAM come on top.
constexpr std::uint32_t system_block = 16384 + 8192 + 1024 + 4 + 4 + 1;
constexpr std::uint32_t bus_block = 25;
constexpr std::uint32_t cpu_block = 75;
constexpr std::uint32_t psg_block = 83;
constexpr std::uint32_t fm_block = 5782;
constexpr std::uint32_t vdp_block = 1202;
constexpr std::uint32_t controllers_block = 45;
constexpr std::uint32_t blocks_without_cartridge_ram =
    header + system_block + bus_block + cpu_block + psg_block + fm_block + vdp_block + controllers_block;
// The region word of the system block, behind the three console memories,
// the cartridge's RAM and the revision.
constexpr std::uint32_t region_field(std::uint32_t cartridge_ram) {
  return header + 16384 + 8192 + 1024 + cartridge_ram + 4;
}

// The tail. The cartridge record: the console (SystemType), whether a Game
// Gear cartridge runs as a Master System (1) or not (0), and the MD5 digest
// of the image in 32 lower-case hexadecimal digits (zeros for a cartridge
// its host identified itself).
constexpr std::uint32_t record_console = 0;
constexpr std::uint32_t record_as_sms = 1;
constexpr std::uint32_t record_digest = 2;
constexpr std::uint32_t digest_size = 32;
constexpr std::uint32_t cartridge_record = 2 + digest_size;
// The picture: a row count (2), then each row's 16-bit pixels.
constexpr std::uint32_t picture_count = 2;
constexpr std::uint32_t picture_row = video_frame_width * 2;
constexpr std::uint32_t most_picture_rows = video_frame_rows;
// The footer, the image's last bytes: where the blocks end (4), the tail's
// format (4), the mark (8).
constexpr std::uint32_t footer = 16;
constexpr std::uint32_t tail_format = 1;
constexpr char mark[8] = {'V', 'A', 'N', 'T', 'R', 'E', 'L', 'S'};

constexpr std::uint32_t tail_size(std::uint32_t rows) {
  return cartridge_record + picture_count + rows * picture_row + footer;
}

}  // namespace StateLayout
