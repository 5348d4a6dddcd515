// Bits of the flag register F and the flag patterns the handlers share.
#pragma once

#include <array>
#include <cstdint>

struct Flag {
  static constexpr uint8_t S = 0x80;
  static constexpr uint8_t Z = 0x40;
  static constexpr uint8_t Y = 0x20;  // copy of bit 5
  static constexpr uint8_t H = 0x10;
  static constexpr uint8_t X = 0x08;  // copy of bit 3
  static constexpr uint8_t V = 0x04;  // parity or overflow
  static constexpr uint8_t N = 0x02;
  static constexpr uint8_t C = 0x01;
  static constexpr uint8_t XY = X | Y;
};

namespace flag_table {

constexpr std::array<uint8_t, 256> make(bool with_parity) {
  std::array<uint8_t, 256> t{};
  for (int v = 0; v < 256; ++v) {
    uint8_t f = (v & (Flag::S | Flag::XY)) | (v == 0 ? Flag::Z : 0);
    if (with_parity && __builtin_popcount(v) % 2 == 0) f |= Flag::V;
    t[v] = f;
  }
  return t;
}

// S, Z, X and Y of a byte result.
inline constexpr std::array<uint8_t, 256> sz_xy = make(false);
// The same plus P/V as even parity.
inline constexpr std::array<uint8_t, 256> szp_xy = make(true);

}  // namespace flag_table
