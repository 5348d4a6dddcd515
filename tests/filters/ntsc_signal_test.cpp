// The NTSC signal filter on its own: the colour index, the packed clamp, the
// kernels, the table's rounding and error correction, the presets' signal
// paths and how a row of any width is laid out.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "lib/ntsc_signal/ntsc_signal.h"

namespace {

const ntsc_signal_params* const presets[] = {&ntsc_signal_composite, &ntsc_signal_svideo, &ntsc_signal_rgb};

std::unique_ptr<ntsc_signal_table> build(const ntsc_signal_params* p) {
  auto t = std::make_unique<ntsc_signal_table>();
  ntsc_signal_build(t.get(), p);
  return t;
}

std::vector<std::uint32_t> render_row(const ntsc_signal_table& t, const std::vector<std::uint16_t>& in) {
  const int width = int(in.size());
  std::vector<std::uint32_t> out(ntsc_signal_out_width(width));
  ntsc_signal_render(t, in.data(), width, width, 1, out.data(), long(out.size() * 4));
  return out;
}

TEST(NtscSignal, ColourIndexTakesTheTopFourBitsOfEachChannel) {
  const struct {
    std::uint16_t rgb565;
    unsigned index;
  } cases[] = {
      {0xFFFF, 0xFFF}, {0xF800, 0x00F}, {0x07E0, 0x0F0},
      {0x001F, 0xF00}, {0x0841, 0x000},  // the low bit of each channel is dropped
      {0x8410, 0x888}, {0x1234, 0xA41},
  };
  for (const auto& c : cases) EXPECT_EQ(ntsc_signal_index(c.rgb565), c.index) << std::hex << c.rgb565;
}

// A table whose black entry holds chosen sums shows the clamp directly: a row
// of width 0 renders seven pixels, each the sum of six values of colour 0.
TEST(NtscSignal, PackedSumsClampPerChannel) {
  auto t = std::make_unique<ntsc_signal_table>();
  const struct {
    std::uint32_t r, g, b;
    std::uint32_t xrgb;
  } cases[] = {
      {512, 512, 512, 0x000000},       {512 + 255, 512 + 128, 512 + 1, 0xFF8001},
      {511, 400, 256, 0x000000},        // below 0 clamps to 0
      {768, 1000, 512 + 17, 0xFEFE11},  // past 255 comes out as 254
      {200, 512 + 3, 100, 0x010301},    // 256 or more below 0 comes out as 1
      {1023, 512, 0, 0xFE0001},        {512 + 64, 767, 767, 0x40FFFF},
  };
  static_assert(std::size(cases) <= 7);
  for (std::size_t x = 0; x < std::size(cases); ++x)
    t->entry[0][x] = ntsc_signal_pack(cases[x].r, cases[x].g, cases[x].b);
  std::vector<std::uint32_t> out(7);
  ntsc_signal_render(*t, nullptr, 0, 0, 1, out.data(), 7 * 4);
  for (std::size_t x = 0; x < std::size(cases); ++x) EXPECT_EQ(out[x], cases[x].xrgb) << x;
}

TEST(NtscSignal, EachPhaseOfTheKernelsKeepsItsWeight) {
  for (const ntsc_signal_params* p : presets) {
    ntsc_signal_setup s;
    ntsc_signal_kernels(s, *p);
    for (int n = 0; n < ntsc_signal_phases; ++n) {
      double sum = 0;
      for (int i = 0; i < ntsc_signal_kernel_size; ++i) {
        const float k = s.kernels[n * ntsc_signal_kernel_size + i];
        ASSERT_TRUE(std::isfinite(k));
        sum += k;
      }
      // Even and odd chroma taps sum to 1 each, luma taps to 1.
      EXPECT_NEAR(sum, 3.0, 1e-5) << "phase " << n;
    }
  }
  ntsc_signal_setup composite, rgb;
  ntsc_signal_kernels(composite, ntsc_signal_composite);
  ntsc_signal_kernels(rgb, ntsc_signal_rgb);
  EXPECT_LT(rgb.kernels[16 + 4], composite.kernels[16 + 4]) << "RGB bleeds less chroma";
}

TEST(NtscSignal, AKernelThatIsNotANumberStopsTheProgram) {
  ntsc_signal_params p = ntsc_signal_composite;
  p.bleed = std::nan("");
  auto t = std::make_unique<ntsc_signal_table>();
  EXPECT_DEATH(ntsc_signal_build(t.get(), &p), "kernels \\[x\\] == kernels \\[x\\]");
}

// Black's levels sit exactly on halves (512.5); they round to even, so its
// values are 0 but for the seven that carry the one bias of a sum.
TEST(NtscSignal, BlackRoundsToZero) {
  for (const ntsc_signal_params* p : presets) {
    const auto t = build(p);
    for (int i = 0; i < ntsc_signal_entry_size; ++i)
      EXPECT_EQ(t->entry[0][i], i >= 31 && i <= 37 ? ntsc_signal_bias : 0u) << i;
  }
}

// In S-Video and RGB luma and chroma travel apart: a grey carries no colour,
// so every value adds the same to red, green and blue. Composite fringes.
TEST(NtscSignal, SeparateLumaCarriesNoChroma) {
  auto grey_only = [](const ntsc_signal_table& t, int colour) {
    for (std::uint32_t v : t.entry[colour]) {
      const long n = std::lround(std::int32_t(v) / double(ntsc_signal_pack(1, 1, 1)));
      if (std::uint32_t(n * long(ntsc_signal_pack(1, 1, 1))) != v) return false;
    }
    return true;
  };
  for (const ntsc_signal_params* p : presets) {
    const auto t = build(p);
    int grey = 0;
    for (int level = 1; level < 16; ++level) grey += grey_only(*t, level * 0x111);
    EXPECT_EQ(grey, p == &ntsc_signal_composite ? 0 : 15);
  }
}

// A flat field renders as its reference colour, which the palette output
// gives too (the palette clamps at 255, the render's clamp at 254).
TEST(NtscSignal, FlatFieldsMatchThePaletteOutput) {
  for (const ntsc_signal_params* preset : presets) {
    std::vector<unsigned char> palette(3 * ntsc_signal_colors);
    ntsc_signal_params p = *preset;
    p.palette_out = palette.data();
    const auto t = build(&p);
    for (int n = 0; n < ntsc_signal_colors; ++n) {
      const std::uint16_t rgb565 = std::uint16_t((n & 15) << 12 | ((n >> 4) & 15) << 7 | (n >> 8) << 1);
      ASSERT_EQ(ntsc_signal_index(rgb565), unsigned(n));
      const std::uint32_t flat = render_row(*t, std::vector<std::uint16_t>(15, rgb565))[21];
      for (int c = 0; c < 3; ++c) {
        const unsigned got = (flat >> (16 - 8 * c)) & 0xFF, want = palette[3 * n + c];
        ASSERT_TRUE(got == want || (want == 255 && got == 254)) << n << " channel " << c << ": " << got;
      }
    }
  }
}

TEST(NtscSignal, PaletteOutputWithoutATable) {
  std::vector<unsigned char> palette(3 * ntsc_signal_colors, 0xAA);
  ntsc_signal_params p = ntsc_signal_svideo;
  p.palette_out = palette.data();
  ntsc_signal_build(nullptr, &p);
  EXPECT_EQ(palette[0], 0);
  EXPECT_EQ(palette[3 * 0xFFF], 255);
  ntsc_signal_build(nullptr, nullptr);  // nothing to fill
}

TEST(NtscSignal, OwnDecoderMatrixTurnsTheHue) {
  const float standard[6] = {0.956f, 0.621f, -0.272f, -0.647f, -1.105f, 1.702f};
  std::vector<unsigned char> plain(3 * ntsc_signal_colors), turned(3 * ntsc_signal_colors);
  ntsc_signal_params p = ntsc_signal_composite;
  p.palette_out = plain.data();
  ntsc_signal_build(nullptr, &p);
  p.palette_out = turned.data();
  p.decoder_matrix = standard;
  ntsc_signal_build(nullptr, &p);
  EXPECT_EQ(plain[3 * 0x777], turned[3 * 0x777]) << "greys have no hue";
  EXPECT_NE(plain[3 * 0x00F + 2], turned[3 * 0x00F + 2]) << "red turns";
}

// Leftover pixels of a width that is no multiple of 3 enter at the row start;
// the row ends with one chunk of colour 0.
TEST(NtscSignal, RowLayout) {
  const auto t = build(nullptr);
  const struct { int width, chunks; } cases[] = {{284, 94}, {160, 53}, {1, 0}, {2, 0}, {3, 1}, {0, 0}};
  for (const auto& c : cases) {
    std::vector<std::uint16_t> row(c.width, 0x8410);
    const std::vector<std::uint32_t> base = render_row(*t, row);
    ASSERT_EQ(int(base.size()), (c.chunks + 1) * 7) << c.width;
    if (c.width < 3) continue;
    auto changed = [&](int pixel) {
      std::vector<std::uint16_t> r = row;
      r[pixel] = 0xFFFF;
      const std::vector<std::uint32_t> out = render_row(*t, r);
      int first = -1, last = -1;
      for (int x = 0; x < int(out.size()); ++x) {
        if (out[x] == base[x]) continue;
        if (first < 0) first = x;
        last = x;
      }
      return std::pair{first, last};
    };
    const int extra = c.width % 3;
    if (extra) {
      EXPECT_LT(changed(0).second, 14) << c.width << ": the first pixel is a leftover";
    }
    const auto end = changed(c.width - 1);
    EXPECT_GE(end.first, int(base.size()) - 14) << c.width;
    EXPECT_EQ(end.second, int(base.size()) - 1) << c.width << ": the last chunk of colour 0 carries it";
  }
  const std::vector<std::uint32_t> empty = render_row(*t, {});
  for (std::uint32_t p : empty) EXPECT_EQ(p, 0u) << "a row of width 0 is seven pixels of colour 0";
}

TEST(NtscSignal, RowsAdvanceByTheirStrides) {
  const auto t = build(&ntsc_signal_rgb);
  const int width = 6, in_stride = 10, out_width = 21, out_stride = 32;  // pixels
  std::vector<std::uint16_t> in(in_stride * 2, 0);
  for (int x = 0; x < width; ++x) in[in_stride + x] = 0xFFFF;
  for (int x = width; x < in_stride; ++x) in[x] = in[in_stride + x] = 0xF800;  // beyond the width: never read
  std::vector<std::uint32_t> out(out_stride * 2, 0xDEADBEEF);
  ntsc_signal_render(*t, in.data(), in_stride, width, 2, out.data(), out_stride * 4);
  const std::vector<std::uint32_t> black = render_row(*t, std::vector<std::uint16_t>(width, 0));
  const std::vector<std::uint32_t> white = render_row(*t, std::vector<std::uint16_t>(width, 0xFFFF));
  for (int x = 0; x < out_stride; ++x) {
    EXPECT_EQ(out[x], x < out_width ? black[x] : 0xDEADBEEFu) << x;
    EXPECT_EQ(out[out_stride + x], x < out_width ? white[x] : 0xDEADBEEFu) << x;
  }
}

}  // namespace
