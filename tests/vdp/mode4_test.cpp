// Mode 4 pictures, pixel by pixel: scrolling and its locks, the left column
// blank, sprite limits, overflow and collision flags, priority, zoom, shifts.
#include <gtest/gtest.h>

#include <vector>

#include "tests/vdp/script.h"

namespace {

using vdp_test::Script;
using vdp_test::vdp;

// Background colour i shows as pixel value i, sprite colour i as 0x30 + i;
// the backdrop (register 7 = 0) is therefore 0x30.
constexpr std::uint16_t kBackdrop = 0x30;
std::uint16_t sprite_colour(unsigned i) { return std::uint16_t(0x30 + i); }

// Tile 1: solid colour 1; tile 2: solid colour 2; tile 3: pixel k of every row
// has colour k + 1; tile 4: every pixel of row r has colour r + 1; tile 5:
// solid colour 3; tile 0 is empty.
Script scene() {
  Script s = vdp_test::mode4_screen();
  std::vector<std::uint8_t> palette(32);
  for (unsigned i = 0; i < 16; ++i) palette[i] = std::uint8_t(i), palette[16 + i] = std::uint8_t(0x30 + i);
  s.cram(0, palette);
  // The palette bytes are raw colour values: entries 0-15 hold 0-15 for the background and entries
  // 16-31 hold 0x30-0x3F for sprites, so a pixel's value names its palette entry.
  s.vram(1 * 32, vdp_test::solid_tile(1)).vram(2 * 32, vdp_test::solid_tile(2)).vram(5 * 32, vdp_test::solid_tile(3));
  std::vector<std::uint8_t> gradient(32), rows(32);
  for (unsigned r = 0; r < 8; ++r)
    for (unsigned plane = 0; plane < 4; ++plane) {
      std::uint8_t bits = 0;
      for (unsigned k = 0; k < 8; ++k)
        if (((k + 1) >> plane) & 1) bits |= std::uint8_t(0x80 >> k);
      // Each tile row is four bytes, one per bitplane, with bit 0x80 >> k for pixel k. For
      // example, pixel 2 has colour 3, so bit 0x20 is set in planes 0 and 1 only.
      gradient[r * 4 + plane] = bits;
      // Every pixel of row r shares colour r + 1, so each plane byte is all ones or all zeros. Row
      // 5 (colour 6) sets planes 1 and 2.
      rows[r * 4 + plane] = ((r + 1) >> plane) & 1 ? 0xFF : 0x00;
    }
  s.vram(3 * 32, gradient).vram(4 * 32, rows);
  return s;
}

// Every name-table entry of the 28 rows := `entry`.
Script& fill_names(Script& s, std::uint16_t entry) {
  // There are 32 columns by 28 rows of two-byte entries. The low byte holds the tile, and the high
  // byte holds the remaining bits.
  std::vector<std::uint8_t> names(32 * 28 * 2);
  for (std::size_t i = 0; i < names.size(); i += 2)
    names[i] = std::uint8_t(entry), names[i + 1] = std::uint8_t(entry >> 8);
  return s.vram(0x3800, names);
}

struct Sprite {
  std::uint8_t y, x, tile;
};

// Y bytes go one per sprite from 0x3F00, and X/tile pairs go from 0x3F80. Without `terminate`, the
// entries after the given ones keep the 0xE0 that mode4_screen put there.
Script& place_sprites(Script& s, const std::vector<Sprite>& sprites, bool terminate = true) {
  std::vector<std::uint8_t> ys, xs;
  for (const Sprite& sprite : sprites) {
    ys.push_back(sprite.y);
    xs.push_back(sprite.x);
    xs.push_back(sprite.tile);
  }
  if (terminate) ys.push_back(0xD0);
  return s.vram(0x3F00, ys).vram(0x3F80, xs);
}

// Register 1 is written last in the script, so the display turns on only after all the table and
// palette writes.
headless::Frame show(Script& s, std::uint8_t reg1 = VdpReg1::DisplayEnable, int frames = 3) {
  s.reg(1, reg1);
  headless::Session session;
  session.load(s.image(), SystemType::Sms, Region::Usa);
  session.run_frames(frames);
  return session.last_frame();
}

using vdp_test::active_row;

TEST(VdpMode4, HorizontalScrollFillsTheLeftPixelsWithTheBackdrop) {
  Script s = scene();
  // A horizontal scroll of 3 moves the picture 3 pixels right. Pixel x then shows (x - 3) % 8 + 1,
  // so x = 3 gives 1 and x = 10 gives 8, and pixels 0-2 take the backdrop.
  fill_names(s, 3).reg(8, 3);
  const headless::Frame frame = show(s);
  ASSERT_EQ(frame.height, 242u);
  for (unsigned y : {0u, 100u, 191u}) {
    const std::uint16_t* row = active_row(frame, y);
    for (unsigned x = 0; x < 3; ++x) EXPECT_EQ(row[x], kBackdrop) << x;
    for (unsigned x = 3; x < 256; ++x) EXPECT_EQ(row[x], (x - 3) % 8 + 1) << x;
  }
}

TEST(VdpMode4, TopRowsLockIgnoresTheScroll) {
  Script s = scene();
  fill_names(s, 3).reg(8, 3).reg(0, VdpReg0::LockTopRows | VdpReg0::M4 | VdpReg0::M2);
  const headless::Frame frame = show(s);
  for (unsigned y : {0u, 15u}) {
    const std::uint16_t* row = active_row(frame, y);
    for (unsigned x = 0; x < 256; ++x) EXPECT_EQ(row[x], x % 8 + 1) << y << "," << x;
  }
  EXPECT_EQ(active_row(frame, 16)[3], 1);
  EXPECT_EQ(active_row(frame, 16)[0], kBackdrop);
}

TEST(VdpMode4, RightColumnsLockIgnoresTheVerticalScroll) {
  Script s = scene();
  std::vector<std::uint8_t> names(32 * 28 * 2);
  for (unsigned row = 0; row < 28; ++row)
    for (unsigned col = 0; col < 32; ++col) names[(row * 32 + col) * 2] = row % 2 ? 2 : 1;
  s.vram(0x3800, names).reg(9, 8).reg(0, VdpReg0::LockRightColumns | VdpReg0::M4 | VdpReg0::M2);
  const headless::Frame frame = show(s);
  for (unsigned y : {0u, 7u, 8u}) {
    const std::uint16_t* row = active_row(frame, y);
    // Scrolling 8 lines moves one tile row. For y = 0, the scrolled columns show row 1 (tile 2)
    // and the locked columns 24-31 show row 0 (tile 1). For y = 8 the two swap.
    const unsigned scrolled = (y + 8) / 8 % 2 ? 2 : 1, fixed = y / 8 % 2 ? 2 : 1;
    for (unsigned x = 0; x < 192; ++x) EXPECT_EQ(row[x], scrolled) << y << "," << x;
    for (unsigned x = 192; x < 256; ++x) EXPECT_EQ(row[x], fixed) << y << "," << x;
  }
}

TEST(VdpMode4, LeftColumnBlank) {
  Script s = scene();
  // With the first column masked, pixels 0-7 show the backdrop even though tile 1 fills them.
  fill_names(s, 1).reg(0, VdpReg0::MaskFirstColumn | VdpReg0::M4 | VdpReg0::M2);
  const headless::Frame frame = show(s);
  const std::uint16_t* row = active_row(frame, 50);
  for (unsigned x = 0; x < 8; ++x) EXPECT_EQ(row[x], kBackdrop);
  EXPECT_EQ(row[8], 1);
}

TEST(VdpMode4, NineSpritesOnALine) {
  for (bool active : {true, false}) {
    SCOPED_TRACE(active);
    Script s = scene();
    std::vector<Sprite> sprites;
    // A sprite's first line is its Y byte plus one.
    const std::uint8_t y = active ? 49 : 199;  // lines 50-57, or 200-207 in the bottom border
    for (unsigned i = 0; i < 9; ++i) sprites.push_back({y, std::uint8_t(16 * i), 1});
    place_sprites(s, sprites);
    s.reg(1, VdpReg1::DisplayEnable).wait_frame();  // the flags of the empty table at power are read away
    const headless::Frame frame = show(s);
    if (active) {
      const std::uint16_t* row = active_row(frame, 50);
      for (unsigned i = 0; i < 8; ++i) EXPECT_EQ(row[16 * i], sprite_colour(1)) << i;
      EXPECT_EQ(row[16 * 8], 0);  // the ninth is not drawn
    }
    // The flag is expected only when the nine sprites share a line of the active area.
    EXPECT_EQ(bool(vdp().status & VdpStatus::SpriteOverflow), active);
  }
}

TEST(VdpMode4, EndMarkerOnlyOn192Lines) {
  for (bool tall : {false, true}) {
    SCOPED_TRACE(tall);
    Script s = scene();
    std::vector<Sprite> sprites;
    for (unsigned i = 0; i < 5; ++i) sprites.push_back({9, std::uint8_t(16 * i), 1});
    sprites.push_back({0xD0, 200, 1});  // entry 5
    place_sprites(s, sprites, false);
    s.vram(0x3F06, {0xE0});
    // The tall case sets M1 with M4 | M2 and clears 2 KiB from 0x3700. This also covers the name
    // table at 0x3800 but stops short of the sprite table at 0x3F00.
    if (tall) s.vram(0x3700, std::vector<std::uint8_t>(32 * 32 * 2, 0)).reg(0, VdpReg0::M4 | VdpReg0::M2);
    const headless::Frame frame = show(s, tall ? VdpReg1::DisplayEnable | VdpReg1::M1 : VdpReg1::DisplayEnable);
    // The active area starts at frame row 11 for the tall picture and 27 otherwise.
    const unsigned top = tall ? 11 : 27;
    EXPECT_EQ(active_row(frame, 10, top)[64], sprite_colour(1));
    if (tall) {
      EXPECT_EQ(active_row(frame, 209, top)[200], sprite_colour(1));
      EXPECT_EQ(active_row(frame, 208, top)[200], 0);
    }
  }
}

TEST(VdpMode4, SpriteAboveTheTopShowsItsLastRows) {
  Script s = scene();
  place_sprites(s, {{250, 100, 4}});
  const headless::Frame frame = show(s);
  for (unsigned y = 0; y < 3; ++y) EXPECT_EQ(active_row(frame, y)[100], sprite_colour(6 + y)) << y;
  EXPECT_EQ(active_row(frame, 3)[100], 0);
}

TEST(VdpMode4, SpriteShiftLeft) {
  Script s = scene();
  s.reg(0, VdpReg0::ShiftSprites | VdpReg0::M4 | VdpReg0::M2);
  // The shift moves every sprite 8 left. X 252 starts at 244, so colours 1-8 fill 244-251. X 4
  // starts at -4, so only pattern pixels 4-7 (colours 5-8) reach 0-3.
  place_sprites(s, {{49, 252, 3}, {59, 4, 3}});
  const headless::Frame frame = show(s);
  const std::uint16_t* row = active_row(frame, 50);
  for (unsigned x = 244; x < 252; ++x) EXPECT_EQ(row[x], sprite_colour(x - 244 + 1)) << x;
  EXPECT_EQ(row[252], 0);
  const std::uint16_t* low = active_row(frame, 60);
  for (unsigned x = 0; x < 4; ++x) EXPECT_EQ(low[x], sprite_colour(x + 5)) << x;
  EXPECT_EQ(low[4], 0);
}

TEST(VdpMode4, ZoomedSpriteDoublesEveryPixel) {
  Script s = scene();
  place_sprites(s, {{49, 100, 3}});
  const headless::Frame frame = show(s, VdpReg1::DisplayEnable | VdpReg1::ZoomSprites);
  for (unsigned y = 50; y < 66; ++y) {
    const std::uint16_t* row = active_row(frame, y);
    for (unsigned x = 0; x < 16; ++x) EXPECT_EQ(row[100 + x], sprite_colour(x / 2 + 1)) << y << "," << x;
    EXPECT_EQ(row[116], 0);
  }
  EXPECT_EQ(active_row(frame, 66)[100], 0);
}

// Gradient sprites reaching past either end of the line, shifted left and
// zoomed: the pixels inside show, the rest neither show nor collide.
TEST(VdpMode4, SpritesAreCutAtTheLineEnds) {
  for (bool zoom : {true, false}) {
    Script s = scene();
    s.reg(0, VdpReg0::ShiftSprites | VdpReg0::M4 | VdpReg0::M2);
    // Left edges at -6 and 247; at -8 and -7 (overlapping only left of the line when not zoomed).
    place_sprites(s, {{49, 2, 3}, {49, 255, 3}, {89, 0, 3}, {89, 1, 3}});
    const headless::Frame frame = show(s, std::uint8_t(VdpReg1::DisplayEnable | (zoom ? VdpReg1::ZoomSprites : 0)));
    const unsigned width = zoom ? 16 : 8;
    auto expected = [&](int left, int x) {
      const int i = x - left;
      // Dividing by width / 8 (1 or 2) maps a screen offset back to its pattern pixel.
      return i >= 0 && i < int(width) ? sprite_colour(unsigned(i) / (width / 8) + 1) : std::uint16_t(0);
    };
    const std::uint16_t* row = active_row(frame, 50);
    for (int x = 0; x < 12; ++x) EXPECT_EQ(row[x], expected(-6, x)) << zoom << " " << x;
    for (int x = 240; x < 256; ++x) EXPECT_EQ(row[x], expected(247, x)) << zoom << " " << x;
    const std::uint16_t* low = active_row(frame, 90);
    // Where the lower-numbered sprite at -8 has a pixel it wins, and otherwise the sprite at -7
    // shows.
    for (int x = 0; x < 12; ++x) EXPECT_EQ(low[x], expected(-8, x) ? expected(-8, x) : expected(-7, x)) << zoom;
    EXPECT_EQ(bool(vdp().status & VdpStatus::Collision), zoom) << "an overlap inside the line collides";
  }
}

TEST(VdpMode4, OverlapShowsTheLowerNumberAndSetsCollision) {
  for (bool overlap : {true, false}) {
    Script s = scene();
    // Sprite 0 covers 100-107 in colour 1. Sprite 1 covers 104-111 in colour 3, or 120-127 in the
    // non-overlapping case.
    place_sprites(s, {{49, 100, 1}, {49, std::uint8_t(overlap ? 104 : 120), 5}});
    const headless::Frame frame = show(s);
    EXPECT_EQ(active_row(frame, 50)[104], sprite_colour(1));
    // Pixel 110 lies outside sprite 0, so it shows sprite 1 only when that sprite starts at 104.
    EXPECT_EQ(active_row(frame, 50)[110], overlap ? sprite_colour(3) : 0);
    EXPECT_EQ(bool(vdp().status & VdpStatus::Collision), overlap);
  }
}

TEST(VdpMode4, PriorityTilesHideSpritesOnlyWithANonZeroColour) {
  Script s = scene();
  std::vector<std::uint8_t> names(64);
  names[0] = 0, names[1] = 0x10;  // column 0: tile 0 (colour 0) with priority
  names[2] = 5, names[3] = 0x10;  // column 1: tile 5 (colour 3) with priority
  names[4] = 5, names[5] = 0x00;  // column 2: tile 5 without priority
  s.vram(0x3800 + 6 * 64, names);
  place_sprites(s, {{49, 0, 1}, {49, 8, 1}, {49, 16, 1}});
  const headless::Frame frame = show(s);
  const std::uint16_t* row = active_row(frame, 50);
  EXPECT_EQ(row[0], sprite_colour(1));
  // Priority with a non-zero colour hides the sprite. Column 0's priority tile has colour 0, so
  // its sprite still shows.
  EXPECT_EQ(row[8], 3);
  EXPECT_EQ(row[16], sprite_colour(1));
}

}  // namespace
