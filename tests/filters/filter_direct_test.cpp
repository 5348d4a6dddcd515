// The direct filter: one table lookup a pixel, one extra column and row, and
// nothing written outside them.
#include <gtest/gtest.h>

#include <vector>

#include "core/codes.h"
#include "host/color_tables.h"
#include "tests/filters/frame_harness.h"

namespace {

// Each pixel is i * 7 cut to 16 bits, so the frame spans many indexes and sets upper bits that the
// table mask must remove.
std::vector<std::uint16_t> ramp(int width, int height) {
  std::vector<std::uint16_t> in(std::size_t(width) * height);
  for (std::size_t i = 0; i < in.size(); ++i) in[i] = std::uint16_t(i * 7);
  return in;
}

// The surface is reported at the frame's size, yet one extra column and one extra row are written.
// Everything else, across the full pitch and eight rows below, must still hold the canary value.
TEST(FilterDirect, WritesOneMoreColumnAndRowThanItReports) {
  const struct {
    int format, width, height;
  } cases[] = {
      {ColorFormat::Sms, 284, 242},    {ColorFormat::Sms, 284, 293}, {ColorFormat::GameGear, 160, 144},
      {ColorFormat::Sg1000, 284, 242}, {ColorFormat::Sms, 1, 1},     {ColorFormat::SmsTms, 3, 2},
  };
  for (const auto& c : cases) {
    ColorTables t;
    set_neutral(t);
    const std::vector<std::uint16_t> in = ramp(c.width, c.height);
    const Surface s = render_frame(t, c.format, in.data(), c.width, c.height);
    ASSERT_EQ(s.width, c.width);
    ASSERT_EQ(s.height, c.height);
    const ColorTable& table = t.table(c.format);
    long written = 0;
    for (int y = 0; y < s.height + 8; ++y) {
      for (int x = 0; x < s.pitch; ++x) {
        const bool inside = x <= c.width && y <= c.height;
        if (!inside) {
          ASSERT_EQ(s.at(x, y), canary) << x << "," << y << " of " << c.width << "x" << c.height;
          continue;
        }
        ++written;
        // The extra column and row repeat the last real ones: with width 3, x = 3 reads source
        // column 2, and the row below the frame reads the last source row the same way.
        const int sx = x < c.width ? x : c.width - 1, sy = y < c.height ? y : c.height - 1;
        ASSERT_EQ(s.at(x, y), table.xrgb[in[std::size_t(sy) * c.width + sx] & table.mask]) << x << "," << y;
      }
    }
    EXPECT_EQ(written, long(c.width + 1) * (c.height + 1));
  }
}

// Whatever a frame's upper bits hold, lookups stay inside the table.
TEST(FilterDirect, PixelValuesAreMaskedToTheirTable) {
  // Each value masks down to its partner: 0xFFC3 & 0x3F = 0x03, 0xF123 & 0xFFF = 0x123, 0x8015 &
  // 0xF = 5.
  const struct {
    int format;
    std::uint16_t value, same_as;
  } cases[] = {
      {ColorFormat::Sms, 0xFFC3, 0x03},       {ColorFormat::SmsTms, 0xFFF2, 2},      {ColorFormat::Sg1000, 0x8015, 5},
      {ColorFormat::GameGear, 0xF123, 0x123}, {ColorFormat::GameGearTms, 0x7FF7, 7},
  };
  for (const auto& c : cases) {
    ColorTables t;
    set_neutral(t);
    const std::uint16_t in[2] = {c.value, c.same_as};
    const Surface s = render_frame(t, c.format, in, 2, 1);
    EXPECT_EQ(s.at(0, 0), s.at(1, 0)) << c.format;
  }
  ColorTables t;
  set_neutral(t);
  const std::uint16_t in[2] = {0x3F, 0x3F};
  // OR-ing 8 into the Master System code still leaves index 0x3F reading as white.
  EXPECT_EQ(render_frame(t, ColorFormat::Sms | 8, in, 2, 1).at(0, 0), 0xFFFFFFu)
      << "a code no format has reads as the Master System's";
}

TEST(FilterDirect, AnEmptyFrameWritesNothing) {
  // Zero and negative sizes. The one-pixel buffer only gives render_frame a pointer, and every
  // output pixel must keep the canary.
  const struct { int width, height; } cases[] = {{0, 0}, {0, 5}, {5, 0}, {-1, 3}};
  for (const auto& c : cases) {
    ColorTables t;
    const std::uint16_t in[1] = {0};
    const Surface s = render_frame(t, ColorFormat::Sms, in, c.width, c.height);
    for (std::uint32_t p : s.pixels) ASSERT_EQ(p, canary) << c.width << "x" << c.height;
  }
}

}  // namespace
