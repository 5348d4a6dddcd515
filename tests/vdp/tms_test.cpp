// The TMS9918 modes, pixel by pixel: Graphics II thirds, the sprite limit
// and its status, the end marker, colour-0 sprites, the early clock.
#include <gtest/gtest.h>

#include <vector>

#include "tests/vdp/script.h"

namespace {

using vdp_test::Script;
using vdp_test::vdp;

constexpr std::uint16_t kBackdrop = 4;

// Graphics II: names at 0x3800 (all 1), colours of names 0 and 1 in each
// third from 0x2000 (0xF1:
// foreground 15 on colour 1), patterns of name 1: 0xFF in the first third,
// 0x00 in the second, 0xF0 in the third; sprites at 0x3B00, sprite pattern 0
// at 0x1800 solid.
Script tms_scene(std::uint8_t reg4) {
  Script s;
  s.reg(0, VdpReg0::M2).reg(2, 0x0E).reg(3, 0xFF).reg(4, reg4).reg(5, 0x76).reg(6, 0x03).reg(7, kBackdrop);
  s.fill(0x3800, 1, 768).fill(0x2000, 0xF1, 16).fill(0x2800, 0xF1, 16).fill(0x3000, 0xF1, 16);
  s.fill(0x0008, 0xFF, 8).fill(0x0808, 0x00, 8).fill(0x1008, 0xF0, 8).fill(0x1800, 0xFF, 8);
  s.fill(0x3B00, 0xD0, 1);
  return s;
}

struct Sprite {
  std::uint8_t y, x, name, attribute;
};

Script& place_sprites(Script& s, const std::vector<Sprite>& sprites) {
  std::vector<std::uint8_t> table;
  for (const Sprite& sprite : sprites) table.insert(table.end(), {sprite.y, sprite.x, sprite.name, sprite.attribute});
  table.push_back(0xD0);
  return s.vram(0x3B00, table);
}

// The session stays open so that the work RAM can be looked at.
headless::Frame show(Script& s, headless::Session& session) {
  session.load(s.image(), SystemType::Sg1000, Region::Usa);
  session.run_frames(3);
  return session.last_frame();
}

using vdp_test::active_row;

TEST(VdpTms, GraphicsTwoThirds) {
  struct Row {
    std::uint8_t reg4;
    std::uint16_t third1, third2[2];
  } rows[] = {{0x03, 1, {15, 1}}, {0x00, 15, {15, 15}}};
  for (const Row& row : rows) {
    Script s = tms_scene(row.reg4);
    s.reg(1, VdpReg1::DisplayEnable);
    headless::Session session;
    const headless::Frame frame = show(s, session);
    EXPECT_EQ(frame.format, ColorFormat::Sg1000);
    EXPECT_EQ(active_row(frame, 0)[0], 15);
    EXPECT_EQ(active_row(frame, 70)[9], row.third1);
    EXPECT_EQ(active_row(frame, 130)[8], row.third2[0]);
    EXPECT_EQ(active_row(frame, 130)[12], row.third2[1]);
    EXPECT_EQ(frame.pixels[5], kBackdrop);  // border
  }
}

TEST(VdpTms, FiveSpritesOnALine) {
  Script s = tms_scene(0x03);
  s.fill(0x3800, 0, 768);  // background: pattern 0, nibble 1
  std::vector<Sprite> sprites;
  for (unsigned i = 0; i < 5; ++i) sprites.push_back({49, std::uint8_t(16 * i), 0, 15});
  place_sprites(s, sprites).reg(1, VdpReg1::DisplayEnable).wait_vcount(52).read_status();
  headless::Session session;
  const headless::Frame frame = show(s, session);
  const std::uint16_t* row = active_row(frame, 50);
  for (unsigned i = 0; i < 4; ++i) EXPECT_EQ(row[16 * i], 15) << i;
  EXPECT_EQ(row[64], 1);
  const std::uint8_t status = vdp_test::work_ram(0xC300);
  EXPECT_TRUE(status & VdpStatus::SpriteOverflow);
  EXPECT_EQ(status & VdpStatus::FifthSprite, 4);
}

TEST(VdpTms, EndMarkerNumberInTheStatus) {
  Script s = tms_scene(0x03);
  place_sprites(s, {{49, 0, 0, 15}, {49, 16, 0, 15}, {49, 32, 0, 15}})
      .reg(1, VdpReg1::DisplayEnable)
      .wait_vcount(52)
      .read_status();
  headless::Session session;
  show(s, session);
  const std::uint8_t status = vdp_test::work_ram(0xC300);
  EXPECT_FALSE(status & VdpStatus::SpriteOverflow);
  EXPECT_EQ(status & VdpStatus::FifthSprite, 3);
}

TEST(VdpTms, ColourZeroSpriteTakesItsPixels) {
  Script s = tms_scene(0x03);
  s.fill(0x3800, 0, 768);
  place_sprites(s, {{49, 100, 0, 0}, {49, 104, 0, 15}}).reg(1, VdpReg1::DisplayEnable).wait_vcount(52).read_status();
  headless::Session session;
  const headless::Frame frame = show(s, session);
  const std::uint16_t* row = active_row(frame, 50);
  EXPECT_EQ(row[100], 1);  // colour 0: the background shows
  EXPECT_EQ(row[105], 1);
  EXPECT_EQ(row[108], 15);
  EXPECT_TRUE(vdp_test::work_ram(0xC300) & VdpStatus::Collision);
}

TEST(VdpTms, EarlyClockStartsLeftOfTheScreen) {
  Script s = tms_scene(0x03);
  s.fill(0x3800, 0, 768);
  place_sprites(s, {{49, 28, 0, 0x8F}}).reg(1, VdpReg1::DisplayEnable);
  headless::Session session;
  const headless::Frame frame = show(s, session);
  const std::uint16_t* row = active_row(frame, 50);
  for (unsigned x = 0; x < 4; ++x) EXPECT_EQ(row[x], 15) << x;
  EXPECT_EQ(row[4], 1);
}

TEST(VdpTms, MagnifiedLargeSprite) {
  Script s = tms_scene(0x03);
  s.fill(0x3800, 0, 768).fill(0x1800, 0xFF, 32);
  place_sprites(s, {{49, 100, 0, 15}}).reg(1, VdpReg1::DisplayEnable | VdpReg1::TallSprites | VdpReg1::ZoomSprites);
  headless::Session session;
  const headless::Frame frame = show(s, session);
  EXPECT_EQ(active_row(frame, 50)[100], 15);
  EXPECT_EQ(active_row(frame, 50)[131], 15);
  EXPECT_EQ(active_row(frame, 50)[132], 1);
  EXPECT_EQ(active_row(frame, 81)[100], 15);
  EXPECT_EQ(active_row(frame, 82)[100], 1);
}

}  // namespace
