// Rendering: each output pixel adds six packed table values (the three input
// pixels of its chunk and the three of the chunk before) and clamps.
//
// The seven outputs of a chunk fall into three runs (0-1, 2-3, 4-6) between
// which one input pixel is loaded; within a run the six values of successive
// outputs sit next to each other in their entries, so runs are added as SSE2
// vectors, and the first two are clamped together.
#include <emmintrin.h>

#include "lib/ntsc_signal/ntsc_signal.h"

namespace {

using Entry = const ntsc_signal_packed*;

inline __m128i load2(Entry p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }
inline __m128i load4(Entry p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

inline __m128i sum6(__m128i a, __m128i b, __m128i c, __m128i d, __m128i e, __m128i f) {
  return _mm_add_epi32(_mm_add_epi32(_mm_add_epi32(a, b), _mm_add_epi32(c, d)), _mm_add_epi32(e, f));
}

// Clamps each of the three sums to 0..255 without a branch and spreads them
// into XRGB:
//   sub = (raw >> 9) & 0x300C03
//   raw = (raw | (0x20280A02 - sub)) & (0x20280A02 - 2 sub)
//   xrgb = (raw >> 5 & 0xFF0000) | (raw >> 3 & 0xFF00) | (raw >> 1 & 0xFF)
// A sum past the top comes out as 254, one 256 or more below the bottom as 1.
inline __m128i to_xrgb(__m128i raw) {
  const __m128i clamp = _mm_set1_epi32(0x20280A02);
  const __m128i sub = _mm_and_si128(_mm_srli_epi32(raw, 9), _mm_set1_epi32(0x300C03));
  raw = _mm_and_si128(_mm_or_si128(raw, _mm_sub_epi32(clamp, sub)), _mm_sub_epi32(_mm_sub_epi32(clamp, sub), sub));
  const __m128i r = _mm_and_si128(_mm_srli_epi32(raw, 5), _mm_set1_epi32(0xFF0000));
  const __m128i g = _mm_and_si128(_mm_srli_epi32(raw, 3), _mm_set1_epi32(0xFF00));
  const __m128i b = _mm_and_si128(_mm_srli_epi32(raw, 1), _mm_set1_epi32(0xFF));
  return _mm_or_si128(_mm_or_si128(r, g), b);
}

struct Chunk {
  Entry k0, k1, k2;  // the chunk's three pixels
  Entry x0, x1, x2;  // the entries they replaced

  // Output x = k0[x] + k1[(x + 12) % 7 + 14] + k2[(x + 10) % 7 + 28]
  //          + x0[(x + 7) % 14] + x1[(x + 5) % 7 + 21] + x2[(x + 3) % 7 + 35].
  void run(Entry p0, Entry p1, Entry p2, std::uint32_t* out) {
    x0 = k0;
    k0 = p0;
    const __m128i run0 = sum6(load2(k0), load2(k1 + 19), load2(k2 + 31), load2(x0 + 7), load2(x1 + 26), load2(x2 + 38));
    x1 = k1;
    k1 = p1;
    const __m128i run2 =
        sum6(load2(k0 + 2), load2(k1 + 14), load2(k2 + 33), load2(x0 + 9), load2(x1 + 21), load2(x2 + 40));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), to_xrgb(_mm_unpacklo_epi64(run0, run2)));
    x2 = k2;
    k2 = p2;
    // Four lanes, of which the last is dropped; every load stays inside its entry.
    const __m128i run4 =
        to_xrgb(sum6(load4(k0 + 4), load4(k1 + 16), load4(k2 + 28), load4(x0 + 11), load4(x1 + 23), load4(x2 + 35)));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 4), run4);
    out[6] = std::uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(run4, 8)));
  }
};

}  // namespace

void ntsc_signal_render(const ntsc_signal_table& table, const std::uint16_t* in, long in_row_width, int in_width,
                        int height, std::uint32_t* out, long out_pitch) {
  const int chunks = in_width / ntsc_signal_in_chunk;
  const int extra = in_width % ntsc_signal_in_chunk;
  const Entry black = table.entry[0];
  auto entry = [&table](std::uint16_t p) -> Entry { return table.entry[ntsc_signal_index(p)]; };

  for (; height > 0; --height) {
    const std::uint16_t* line = in;
    // The pixels left over from whole chunks enter at the start of the row.
    Chunk c;
    c.k0 = black;
    c.k1 = extra == 2 ? entry(line[0]) : black;
    c.k2 = extra > 0 ? entry(line[extra == 2 ? 1 : 0]) : black;
    c.x0 = c.x1 = c.x2 = black;
    line += extra;

    std::uint32_t* o = out;
    for (int n = chunks; n > 0; --n) {
      c.run(entry(line[0]), entry(line[1]), entry(line[2]), o);
      line += ntsc_signal_in_chunk;
      o += ntsc_signal_out_chunk;
    }
    c.run(black, black, black, o);

    in += in_row_width;
    out = reinterpret_cast<std::uint32_t*>(reinterpret_cast<char*>(out) + out_pitch);
  }
}
