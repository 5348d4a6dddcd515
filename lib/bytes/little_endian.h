// Little-endian integers read byte by byte: the archive formats' fields, the
// save-state images and the MD5 message words. No alignment is needed.
#pragma once

#include <cstdint>

constexpr std::uint32_t get_le16(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8;
}

constexpr std::uint32_t get_le32(const unsigned char* p) {
  return get_le16(p) | static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
