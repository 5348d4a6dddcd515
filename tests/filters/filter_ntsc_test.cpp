// The NTSC filter as the host drives it: output sizes, exactly that many
// pixels written, flat colours flat in every preset, frames of any size.
#include <gtest/gtest.h>

#include <vector>

#include "core/codes.h"
#include "host/color_tables.h"
#include "host/filter_ntsc.h"
#include "tests/filters/frame_harness.h"

namespace {

constexpr int presets[] = {Filter_ntsc::Composite, Filter_ntsc::SVideo, Filter_ntsc::Rgb};

TEST(FilterNtsc, OutputSize) {
  ColorTables t;
  const Filter_ntsc f(&t.table(0), Filter_ntsc::Composite);
  const struct { int in, out; } cases[] = {{284, 665}, {160, 378}, {1, 7}, {0, 7}, {2, 7}, {3, 14}, {256, 602}};
  for (const auto& c : cases) {
    int w = -1, h = -1;
    f.output_size(w, h, c.in, 242);
    EXPECT_EQ(w, c.out) << c.in;
    EXPECT_EQ(h, 242);
  }
}

TEST(FilterNtsc, WritesExactlyTheReportedSize) {
  const struct {
    int format, width, height;
  } cases[] = {
      {ColorFormat::Sms, 284, 242}, {ColorFormat::Sms, 284, 293}, {ColorFormat::GameGear, 160, 144},
      {ColorFormat::Sms, 160, 208}, {ColorFormat::Sg1000, 1, 1},  {ColorFormat::SmsTms, 0, 3},
  };
  for (const auto& c : cases) {
    ColorTables t;
    set_neutral(t);
    t.select_filter(ColorTables::Ntsc, Filter_ntsc::Composite);
    std::vector<std::uint16_t> in(std::size_t(c.width) * c.height + 1, 0x3F);
    const Surface s = render_frame(t, c.format, in.data(), c.width, c.height);
    ASSERT_EQ(s.width, c.width / 3 * 7 + 7);
    ASSERT_EQ(s.height, c.height);
    for (int y = 0; y < s.height + 8; ++y) {
      for (int x = 0; x < s.pitch; ++x) {
        const bool inside = x < s.width && y < s.height;
        ASSERT_EQ(s.at(x, y) != canary, inside) << x << "," << y << " of " << c.width << "x" << c.height;
        if (inside) {
          ASSERT_EQ(s.at(x, y) >> 24, 0u) << "XRGB leaves the top byte clear";
        }
      }
    }
  }
}

// Away from the row ends (two chunks of 7 at the start, where colour 0 still
// reaches in, one at the end) every output pixel of a flat colour is the same,
// and the same in every preset: the table's error correction makes a flat
// field add up to the colour's reference.
TEST(FilterNtsc, AFlatColourStaysFlatInTheInterior) {
  const struct {
    int format;
    std::uint16_t colour;
  } cases[] = {
      {ColorFormat::Sms, 0x00},       {ColorFormat::Sms, 0x3F},       {ColorFormat::Sms, 0x03},
      {ColorFormat::Sms, 0x24},       {ColorFormat::SmsTms, 5},       {ColorFormat::Sg1000, 13},
      {ColorFormat::GameGear, 0x8A4}, {ColorFormat::GameGear, 0xF0F},
  };
  for (const auto& c : cases) {
    std::uint32_t flat[3] = {};
    for (int preset : presets) {
      ColorTables t;
      set_neutral(t);
      t.select_filter(ColorTables::Ntsc, preset);
      const int width = c.format == ColorFormat::GameGear ? 160 : 284;
      const std::vector<std::uint16_t> in(std::size_t(width) * 3, c.colour);
      const Surface s = render_frame(t, c.format, in.data(), width, 3);
      flat[preset] = s.at(14, 1);
      for (int y = 0; y < 3; ++y) {
        for (int x = 14; x < s.width - 7; ++x) {
          ASSERT_EQ(s.at(x, y), flat[preset]) << c.format << " " << c.colour << " preset " << preset << " at " << x;
        }
      }
    }
    EXPECT_EQ(flat[0], flat[1]) << c.format << " " << c.colour;
    EXPECT_EQ(flat[0], flat[2]) << c.format << " " << c.colour;
  }
}

TEST(FilterNtsc, RendersNothingBeforeItsFirstInit) {
  ColorTables t;
  Filter_ntsc f(&t.table(0), Filter_ntsc::Rgb);
  EXPECT_EQ(f.table(), nullptr);
  const std::uint16_t in[3] = {1, 2, 3};
  std::vector<std::uint32_t> out(14, canary);
  f.render(ColorFormat::Sms, out.data(), 14 * 4, in, 3, 1);
  for (std::uint32_t p : out) EXPECT_EQ(p, canary);
}

// Frames taller or wider than the core sends still fit the work buffer.
TEST(FilterNtsc, FramesLargerThanTheCoreSends) {
  ColorTables t;
  set_neutral(t);
  t.select_filter(ColorTables::Ntsc, Filter_ntsc::SVideo);
  const int width = 400, height = 450;
  std::vector<std::uint16_t> in(std::size_t(width) * height, 0x2A);
  const Surface s = render_frame(t, ColorFormat::Sms, in.data(), width, height);
  ASSERT_EQ(s.width, 938);
  for (int x = 0; x < s.width; ++x) ASSERT_EQ(s.at(x, height - 1), s.at(x, 0)) << x;
}

}  // namespace
