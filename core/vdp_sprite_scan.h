// Which entries of a sprite table the evaluation must look at: sixteen Y
// bytes compared with the line at once. A sprite covers line l from its top
// for h lines, and whichever way its Y wraps to a top, (l - 1 - y) mod 256 is
// then l - top, below h; so every sprite that covers the line is a candidate,
// and the evaluation tests only the candidates exactly.
#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "core/vdp_bits.h"

namespace VdpSpriteScan {

// Bit k set where byte k of `ys` may be the Y of a sprite `h` lines tall
// covering `line`, or (with `table_end`) is the Y that ends the table.
inline unsigned candidates(__m128i ys, std::int32_t line, int h, bool table_end) {
  const __m128i rows = _mm_sub_epi8(_mm_set1_epi8(char(line - 1)), ys);
  const __m128i last_row = _mm_set1_epi8(char(h - 1));
  __m128i hit = _mm_cmpeq_epi8(_mm_min_epu8(rows, last_row), rows);
  if (table_end) hit = _mm_or_si128(hit, _mm_cmpeq_epi8(ys, _mm_set1_epi8(char(kSpriteTableEnd))));
  return unsigned(_mm_movemask_epi8(hit));
}

// Sixteen consecutive Y bytes.
inline __m128i packed_ys(const std::uint8_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }

// The Y bytes of sixteen consecutive four-byte entries.
inline __m128i spaced_ys(const std::uint8_t* at) {
  const __m128i low = _mm_set1_epi32(0xFF);
  auto ys = [&](int k) { return _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * k)), low); };
  return _mm_packus_epi16(_mm_packs_epi32(ys(0), ys(1)), _mm_packs_epi32(ys(2), ys(3)));
}

}  // namespace VdpSpriteScan
