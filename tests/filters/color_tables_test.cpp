// The colour tables: each format's source colours, the gamma, contrast and
// brightness steps and their order, the RGB565 packing, lazy rebuilding and
// the choice of filter.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "core/codes.h"
#include "host/color_tables.h"
#include "host/filter_direct.h"
#include "host/filter_ntsc.h"
#include "tests/filters/frame_harness.h"

// Reads the private filter_kind_ of a ColorTables, so tests can compare the stored kind with the
// one they asked for, even when no filter of that kind exists.
class ColorTablesProbe {
 public:
  static int filter_kind(const ColorTables& tables) { return tables.filter_kind_; }
};

namespace {

// One set of picture settings; set_levels applies them in field order: contrast, brightness,
// gamma.
struct Levels {
  int contrast, brightness, gamma;
};

void set_levels(ColorTables& t, Levels l) {
  t.set_contrast(l.contrast);
  t.set_brightness(l.brightness);
  t.set_gamma(l.gamma);
}

// All three settings start at 100, and the tables start invalid with no filter. The stored kind is
// Direct, so the first rebuild makes a direct filter.
TEST(ColorTables, StartsInvalidWithoutAFilter) {
  ColorTables t;
  EXPECT_EQ(t.contrast(), 100);
  EXPECT_EQ(t.brightness(), 100);
  EXPECT_EQ(t.gamma(), 100);
  EXPECT_FALSE(t.valid());
  EXPECT_EQ(t.filter(), nullptr);
  EXPECT_EQ(ColorTablesProbe::filter_kind(t), ColorTables::Direct);
  t.rebuild();
  EXPECT_TRUE(t.valid());
  EXPECT_NE(dynamic_cast<Filter_direct*>(t.filter()), nullptr) << "the first rebuild creates the direct filter";
}

// Every size is a power of two and each mask is one less, so index & mask always falls inside the
// table. Codes outside the five formats, including negative and extreme ones, return the very same
// Master System table object.
TEST(ColorTables, TableSizesAndMasks) {
  ColorTables t;
  const struct {
    int format;
    unsigned size;
  } cases[] = {{ColorFormat::Sms, 64},
               {ColorFormat::SmsTms, 16},
               {ColorFormat::Sg1000, 16},
               {ColorFormat::GameGear, 4096},
               {ColorFormat::GameGearTms, 16}};
  for (const auto& c : cases) {
    EXPECT_EQ(t.table(c.format).xrgb.size(), c.size) << c.format;
    EXPECT_EQ(t.table(c.format).rgb565.size(), c.size) << c.format;
    EXPECT_EQ(t.table(c.format).mask, c.size - 1) << c.format;
  }
  for (int code : {5, 7, -1, INT_MAX, INT_MIN})
    EXPECT_EQ(&t.table(code), &t.table(ColorFormat::Sms)) << code << ": a code no format has";
}

// Master System indexes pack two bits a channel as --BBGGRR, each step worth 85: 0x39 is b 3, g 2,
// r 1, giving 0x55AAFF. RGB565 keeps the top 5, 6 and 5 bits: 0x55 >> 3 = 10, 0xAA >> 2 = 42, 0xFF
// >> 3 = 31, and 10 << 11 | 42 << 5 | 31 = 0x555F. Game Gear nibbles scale by 17, so 0x123 gives
// 0x332211.
TEST(ColorTables, SourceColoursAndRgb565AtNeutralSettings) {
  ColorTables t;
  set_neutral(t);
  t.rebuild();
  const struct {
    int format;
    unsigned index;
    std::uint32_t xrgb;
    std::uint16_t rgb565;
  } cases[] = {
      {ColorFormat::Sms, 0x00, 0x000000, 0x0000},       {ColorFormat::Sms, 0x3F, 0xFFFFFF, 0xFFFF},
      {ColorFormat::Sms, 0x03, 0xFF0000, 0xF800},       {ColorFormat::Sms, 0x0C, 0x00FF00, 0x07E0},
      {ColorFormat::Sms, 0x30, 0x0000FF, 0x001F},       {ColorFormat::Sms, 0x15, 0x555555, 0x52AA},
      {ColorFormat::Sms, 0x39, 0x55AAFF, 0x555F},  // --BBGGRR: b 3, g 2, r 1
      {ColorFormat::SmsTms, 0, 0x000000, 0x0000},       {ColorFormat::SmsTms, 1, 0x000000, 0x0000},
      {ColorFormat::SmsTms, 4, 0x000055, 0x000A},   // dark blue: 0x10
      {ColorFormat::SmsTms, 10, 0x555500, 0x52A0},  // dark yellow: 0x05
      {ColorFormat::SmsTms, 11, 0xFFFF00, 0xFFE0},      {ColorFormat::SmsTms, 15, 0xFFFFFF, 0xFFFF},
      {ColorFormat::GameGearTms, 0, 0x000000, 0x0000},  {ColorFormat::GameGearTms, 1, 0x000000, 0x0000},
      {ColorFormat::GameGearTms, 11, 0xC0C080, 0xC610}, {ColorFormat::GameGearTms, 15, 0xE0E0E0, 0xE71C},
      {ColorFormat::Sg1000, 2, 0x21C842, 0x2648},       {ColorFormat::Sg1000, 5, 0x7D76FC, 0x7BBF},
      {ColorFormat::Sg1000, 15, 0xFFFFFF, 0xFFFF},      {ColorFormat::GameGear, 0x000, 0x000000, 0x0000},
      {ColorFormat::GameGear, 0xFFF, 0xFFFFFF, 0xFFFF}, {ColorFormat::GameGear, 0x0F0F, 0xFF00FF, 0xF81F},
      {ColorFormat::GameGear, 0x123, 0x332211, 0x3102},  // ----BBBBGGGGRRRR
  };
  for (const auto& c : cases) {
    EXPECT_EQ(t.table(c.format).xrgb[c.index], c.xrgb) << c.format << " " << c.index;
    EXPECT_EQ(t.table(c.format).rgb565[c.index], c.rgb565) << c.format << " " << c.index;
  }
}

// Gamma runs first and contrast takes its output. The endpoints 0 and 255 pass gamma unchanged.
// The interior cases fit an exponent of 100 / gamma on v / 255, truncated: gamma 50 gives pow(1/3,
// 2) x 255 = 28.3, so 28. Contrast is checked at both ends of its range with gamma neutral.
TEST(ColorTables, ChannelSteps) {
  const struct {
    Levels levels;
    int in, gamma_out, contrast_out;
  } cases[] = {
      {{100, 0, 100}, 255, 255, 255},  // 355 clamps
      {{100, 0, 100}, 128, 128, 128},  // 128.39 truncates
      {{100, 0, 100}, 0, 0, 0},        // -100 clamps
      {{-100, 0, 100}, 255, 255, 155}, {{-100, 0, 100}, 0, 0, 100},
      {{-100, 0, 100}, 128, 128, 127}, {{0, 0, 200}, 85, 147, 147},  // pow(1/3, 0.5) x 255 = 147.2
      {{0, 0, 50}, 85, 28, 28},        {{0, 0, 350}, 85, 186, 186},
      {{0, 0, 350}, 255, 255, 255},    {{0, 0, 350}, 0, 0, 0},
  };
  for (const auto& c : cases) {
    // A fresh object for each case, so no earlier setting carries over.
    ColorTables t;
    set_levels(t, c.levels);
    const int g = t.apply_gamma(c.in);
    EXPECT_EQ(g, c.gamma_out) << c.in << " gamma " << c.levels.gamma;
    EXPECT_EQ(t.apply_contrast(g), c.contrast_out) << c.in << " contrast " << c.levels.contrast;
  }
}

// A grey of the Master System through the three steps, in their order.
TEST(ColorTables, GammaThenContrastThenBrightness) {
  const struct {
    Levels levels;
    unsigned index;
    int out;
  } cases[] = {
      {{0, -100, 100}, 0x3F, 155},  // white loses 100
      {{0, -100, 100}, 0x00, 0},   {{0, 100, 100}, 0x00, 100}, {{0, 100, 100}, 0x3F, 255},
      {{50, 10, 200}, 0x15, 164},  // 85 -> 147 -> 154 -> 164 (contrast first would give 141)
      {{-30, 0, 70}, 0x15, 70},    // 85 -> 53 -> 70
      {{-30, 0, 70}, 0x2A, 138},   // 170 -> 142 -> 138
  };
  for (const auto& c : cases) {
    ColorTables t;
    set_levels(t, c.levels);
    t.rebuild();
    // A Master System grey has equal channels, so v fills all three bytes.
    const std::uint32_t v = std::uint32_t(c.out);
    EXPECT_EQ(t.table(ColorFormat::Sms).xrgb[c.index], v << 16 | v << 8 | v)
        << c.index << " levels " << c.levels.contrast << "/" << c.levels.brightness << "/" << c.levels.gamma;
  }
}

// The Master System's chip shows its legacy modes' colours as its own, so
// they take the very road of its Mode 4 colours to the screen, whatever the
// settings and the filter: TMS9918 colour i is the chip's colour measured for it.
TEST(ColorTables, MasterSystemTmsColoursAreItsOwnColours) {
  // The Master System code measured for each TMS9918 colour; colours 0 and 1 both map to black.
  // The frames built below change colour every five pixels, so each colour lies next to others
  // when the NTSC filter blends neighbours.
  constexpr std::uint16_t measured[16] = {0x00, 0x00, 0x08, 0x0C, 0x10, 0x30, 0x01, 0x3C,
                                          0x02, 0x03, 0x05, 0x0F, 0x04, 0x33, 0x15, 0x3F};
  std::vector<std::uint16_t> tms(284 * 4), sms(284 * 4);
  for (std::size_t i = 0; i < tms.size(); ++i) {
    tms[i] = std::uint16_t((i / 5) & 15);
    sms[i] = measured[tms[i]];
  }
  // Neutral settings first, then two sets that move all three steps.
  for (Levels levels : {Levels{0, 0, 100}, Levels{50, 10, 200}, Levels{-30, -20, 70}}) {
    ColorTables t;
    set_levels(t, levels);
    t.rebuild();
    for (unsigned i = 0; i < 16; ++i) {
      EXPECT_EQ(t.table(ColorFormat::SmsTms).xrgb[i], t.table(ColorFormat::Sms).xrgb[measured[i]]) << i;
      EXPECT_EQ(t.table(ColorFormat::SmsTms).rgb565[i], t.table(ColorFormat::Sms).rgb565[measured[i]]) << i;
    }
    for (int preset : {Filter_ntsc::Composite, Filter_ntsc::SVideo, Filter_ntsc::Rgb}) {
      // Both frames go through the same filter and tables, so equal pixels mean each TMS code
      // reaches the screen exactly as its measured Mode 4 code does.
      t.select_filter(ColorTables::Ntsc, preset);
      EXPECT_EQ(render_frame(t, ColorFormat::SmsTms, tms.data(), 284, 4).pixels,
                render_frame(t, ColorFormat::Sms, sms.data(), 284, 4).pixels)
          << "NTSC preset " << preset << ", levels " << levels.contrast << "/" << levels.brightness << "/"
          << levels.gamma;
    }
  }
}

// The library interface passes values on unchecked; they only clamp.
TEST(ColorTables, ValuesBeyondTheSettingsRangesClamp) {
  // Gamma 0 sends every channel below full to 0, and gamma -100 sends every channel to full.
  // Brightness and contrast at INT_MAX or INT_MIN saturate each channel at 0 or 255 rather than
  // wrapping.
  const struct {
    Levels levels;
    unsigned index;
    std::uint32_t xrgb;
  } cases[] = {
      {{0, 0, 0}, 0x15, 0x000000},         {{0, 0, 0}, 0x3F, 0xFFFFFF},         {{0, 0, -100}, 0x00, 0xFFFFFF},
      {{0, 0, -100}, 0x15, 0xFFFFFF},      {{0, INT_MAX, 100}, 0x00, 0xFFFFFF}, {{0, INT_MIN, 100}, 0x3F, 0x000000},
      {{INT_MAX, 0, 100}, 0x3F, 0xFFFFFF}, {{INT_MAX, 0, 100}, 0x00, 0x000000}, {{INT_MIN, 0, 100}, 0x3F, 0x000000},
  };
  for (const auto& c : cases) {
    ColorTables t;
    set_levels(t, c.levels);
    t.rebuild();
    EXPECT_EQ(t.table(ColorFormat::Sms).xrgb[c.index], c.xrgb)
        << c.index << " levels " << c.levels.contrast << "/" << c.levels.brightness << "/" << c.levels.gamma;
  }
}

// Brightness -100 takes 100 from every white: 255 becomes 155, 0x9B, and RGB565 packs it as 19 <<
// 11 | 38 << 5 | 19 = 0x9CD3. The Game Gear TMS white starts at 224, so it ends at 124, 0x7C.
// Blacks stay 0 because the sum clamps.
TEST(ColorTables, EveryFormatAtItsExtremesAfterAdjustment) {
  ColorTables t;
  set_levels(t, {0, -100, 100});
  t.rebuild();
  const struct {
    int format;
    unsigned black, white;
    std::uint32_t white_xrgb;
    std::uint16_t white_rgb565;
  } cases[] = {
      {ColorFormat::Sms, 0x00, 0x3F, 0x9B9B9B, 0x9CD3},    {ColorFormat::SmsTms, 1, 15, 0x9B9B9B, 0x9CD3},
      {ColorFormat::GameGearTms, 1, 15, 0x7C7C7C, 0x7BEF},  // 224 - 100
      {ColorFormat::Sg1000, 1, 15, 0x9B9B9B, 0x9CD3},      {ColorFormat::GameGear, 0x000, 0xFFF, 0x9B9B9B, 0x9CD3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(t.table(c.format).xrgb[c.black], 0u) << c.format;
    EXPECT_EQ(t.table(c.format).rgb565[c.black], 0u) << c.format;
    EXPECT_EQ(t.table(c.format).xrgb[c.white], c.white_xrgb) << c.format;
    EXPECT_EQ(t.table(c.format).rgb565[c.white], c.white_rgb565) << c.format;
  }
}

// A setter only marks the tables invalid; the old colours stay readable until rebuild runs.
TEST(ColorTables, ASettingMarksTheTablesForTheNextRebuildOnly) {
  ColorTables t;
  set_neutral(t);
  t.rebuild();
  t.set_brightness(-100);
  EXPECT_FALSE(t.valid());
  EXPECT_EQ(t.table(ColorFormat::Sms).xrgb[0x3F], 0xFFFFFFu) << "nothing changes before the rebuild";
  t.rebuild();
  EXPECT_TRUE(t.valid());
  EXPECT_EQ(t.table(ColorFormat::Sms).xrgb[0x3F], 0x9B9B9Bu);
}

// The host rebuilds before every frame, so a change shows in the very next one.
TEST(ColorTables, AColourChangeShowsInTheNextFrame) {
  const std::vector<std::uint16_t> frame(284 * 4, 0x3F);
  for (int kind : {ColorTables::Direct, ColorTables::Ntsc}) {
    ColorTables t;
    set_neutral(t);
    t.select_filter(kind, 0);
    const Surface before = render_frame(t, ColorFormat::Sms, frame.data(), 284, 4);
    // The kernel table's address is kept so the test can show that the frame after the change
    // reuses it.
    const ntsc_signal_table* kernels = kind ? static_cast<Filter_ntsc*>(t.filter())->table() : nullptr;
    t.set_brightness(-100);
    const Surface after = render_frame(t, ColorFormat::Sms, frame.data(), 284, 4);
    const std::uint32_t was = before.at(before.width / 2, 1), now = after.at(after.width / 2, 1);
    if (kind == ColorTables::Direct) {
      EXPECT_EQ(was, 0xFFFFFFu);
      EXPECT_EQ(now, 0x9B9B9Bu);
    } else {
      EXPECT_EQ(was, 0xFEFEFEu) << "white saturates at 254 through the NTSC clamp";
      EXPECT_LT(now & 0xFF, 0x9Bu) << "darker still: the NTSC filter keeps 4 bits a channel";
      EXPECT_EQ(now, (now & 0xFF) * 0x010101u) << "and stays grey";
      EXPECT_EQ(static_cast<Filter_ntsc*>(t.filter())->table(), kernels) << "the kernel table is rebuilt in place";
    }
  }
}

// The kernel table is rebuilt at the first rebuild after a change and at no
// other: a mark left in it survives a rebuild while the tables are valid.
TEST(ColorTables, AChangeRebuildsTheKernelTableOnce) {
  ColorTables t;
  set_neutral(t);
  t.select_filter(ColorTables::Ntsc, Filter_ntsc::Composite);
  t.rebuild();
  // The const_cast lets the test mark one entry by inverting it. A rebuild of the kernel table
  // writes the computed value back, so the mark shows whether a rebuild happened: the rebuild with
  // valid tables must leave it, and the one after a setting must not.
  auto* table = const_cast<ntsc_signal_table*>(static_cast<Filter_ntsc*>(t.filter())->table());
  const std::uint32_t value = table->entry[5][0];
  table->entry[5][0] = ~value;
  t.rebuild();
  EXPECT_EQ(table->entry[5][0], ~value) << "valid: nothing rebuilt";
  t.set_brightness(20);
  t.rebuild();
  EXPECT_EQ(table->entry[5][0], value) << "rebuilt in place";
}

// Presets outside 0 to 2, such as 3, 258 and -1, fall back to Composite. A kind that is neither
// Direct nor Ntsc, 7 here, is still stored as given but yields a direct filter.
TEST(ColorTables, SelectFilter) {
  const struct {
    int kind, preset;
    bool ntsc;
    int made;
  } cases[] = {
      {ColorTables::Direct, 0, false, 0},
      {ColorTables::Ntsc, 0, true, Filter_ntsc::Composite},
      {ColorTables::Ntsc, 1, true, Filter_ntsc::SVideo},
      {ColorTables::Ntsc, 2, true, Filter_ntsc::Rgb},
      {ColorTables::Ntsc, 3, true, Filter_ntsc::Composite},
      {ColorTables::Ntsc, 258, true, Filter_ntsc::Composite},
      {ColorTables::Ntsc, -1, true, Filter_ntsc::Composite},
      {7, 2, false, 0},
  };
  for (const auto& c : cases) {
    ColorTables t;
    t.select_filter(c.kind, c.preset);
    EXPECT_EQ(ColorTablesProbe::filter_kind(t), c.kind);
    auto* ntsc = dynamic_cast<Filter_ntsc*>(t.filter());
    ASSERT_EQ(ntsc != nullptr, c.ntsc) << c.kind << " " << c.preset;
    if (ntsc) {
      EXPECT_EQ(ntsc->preset(), c.made) << c.preset;
      EXPECT_NE(ntsc->table(), nullptr) << "selecting initialises the filter";
    } else {
      EXPECT_NE(dynamic_cast<Filter_direct*>(t.filter()), nullptr);
    }
  }
}

}  // namespace
