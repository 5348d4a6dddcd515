// A bit-plane byte spread over the eight bytes of a word, leftmost pixel in
// the lowest byte: a Mode 4 tile row's four planes become eight colours in one
// word, a TMS9918 pattern byte eight pattern bits.
#pragma once

#include <bit>
#include <cstdint>

#include "core/vdp_bits.h"

namespace VdpPlanes {

struct Spread {
  std::uint64_t of[256];
  constexpr Spread() : of() {
    for (unsigned byte = 0; byte < 256; ++byte)
      for (unsigned k = 0; k < 8; ++k)
        if (byte & (0x80 >> k)) of[byte] |= std::uint64_t{1} << (8 * k);
  }
};
inline constexpr Spread spread;

inline constexpr std::uint64_t every_byte = 0x0101010101010101ull;
// kSpritePalette in every byte: a group of colours moved to the sprite
// palette, or a group of the line buffer's sprite bytes with no sprite pixel.
inline constexpr std::uint64_t sprite_palette_bytes = every_byte * kSpritePalette;

// Bit 7 of each byte of the result is set where that byte of `x` is not 0.
constexpr std::uint64_t nonzero_bytes(std::uint64_t x) {
  return (((x & 0x7F7F7F7F7F7F7F7Full) + 0x7F7F7F7F7F7F7F7Full) | x) & (every_byte << 7);
}

// The four low bytes of `four` each twice, in order.
constexpr std::uint64_t doubled(std::uint32_t four) {
  std::uint64_t t = four;
  t = (t | t << 16) & 0x0000FFFF0000FFFFull;
  t = (t | t << 8) & 0x00FF00FF00FF00FFull;
  return t | t << 8;
}

// Each byte 0xFF where bit 7 of that byte of `high_bits` (holding no other bits) is set.
constexpr std::uint64_t byte_mask(std::uint64_t high_bits) { return (high_bits >> 7) * 0xFF; }
static_assert(std::endian::native == std::endian::little, "pixel k is byte k of the word in memory");

}  // namespace VdpPlanes
