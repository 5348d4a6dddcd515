// A bit-plane byte spread over the eight bytes of a word, leftmost pixel in
// the lowest byte: a Mode 4 tile row's four planes become eight colours in one
// word, a TMS9918 pattern byte eight pattern bits.
#pragma once

#include <bit>
#include <cstdint>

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
static_assert(std::endian::native == std::endian::little, "pixel k is byte k of the word in memory");

}  // namespace VdpPlanes
