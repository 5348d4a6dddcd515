// Integers of the ZIP and gzip formats, read byte by byte.
#pragma once

#include <cstdint>

inline uint32_t get_le16(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8;
}

inline uint32_t get_le32(const unsigned char* p) {
  return get_le16(p) | static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
