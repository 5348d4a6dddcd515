// Frame output: pixels valid for the format they are sent with, the Game
// Gear window and squeeze, the 3D-glasses frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/vdp/script.h"

namespace {

using vdp_test::Script;
using vdp_test::vdp;

std::uint16_t format_limit(int format) {
  switch (format) {
    case ColorFormat::Sms: return 0x3F;
    case ColorFormat::GameGear: return 0x0FFF;
    default: return 0x0F;
  }
}

// Mode 4 in white everywhere, then Graphics II from the next frame: the rows
// of that frame drawn before its line 0 still hold 6-bit colours, and no
// sent pixel may lie outside the 16 indices of the new format.
TEST(VdpFrame, PixelsFitTheirFormatAfterAModeSwitch) {
  for (int system : {SystemType::Sms, SystemType::GameGear}) {
    SCOPED_TRACE(system);
    Script s;
    s.cram(0, std::vector<std::uint8_t>(64, 0x3F))
        .reg(1, VdpReg1::DisplayEnable)
        .wait_frame()
        .wait_frame()
        .reg(0, VdpReg0::M2);
    headless::Session session;
    std::vector<int> formats;
    bool valid = true;
    session.on_frame([&](const headless::Frame& frame) {
      formats.push_back(frame.format);
      const std::uint16_t limit = format_limit(frame.format);
      valid =
          valid && std::all_of(frame.pixels.begin(), frame.pixels.end(), [&](std::uint16_t p) { return p <= limit; });
    });
    session.load(s.image(), system, Region::Usa);
    session.run_frames(6);
    EXPECT_TRUE(valid);
    ASSERT_EQ(formats.size(), 6u);
    EXPECT_EQ(formats.front(), system == SystemType::Sms ? ColorFormat::Sms : ColorFormat::GameGear);
    EXPECT_EQ(formats.back(), system == SystemType::Sms ? ColorFormat::SmsTms : ColorFormat::GameGearTms);
  }
}

// The phaser's crosshair is drawn in 6-bit colours (50 for port 0): in a
// TMS9918 frame it must come out as a valid index.
TEST(VdpFrame, CrosshairsFitTheFrameFormat) {
  for (std::uint8_t reg0 : {std::uint8_t(0x06), std::uint8_t(0x02)}) {
    SCOPED_TRACE(int(reg0));
    Script s;
    s.reg(0, reg0).reg(1, VdpReg1::DisplayEnable);
    headless::Session session;
    session.load(s.image(), SystemType::Sms, Region::Usa);
    Emulator::set_port_device(0, DeviceKind::Lightgun);
    session.run_frames(4);
    const headless::Frame& frame = session.last_frame();
    const std::uint16_t limit = format_limit(frame.format);
    EXPECT_TRUE(std::all_of(frame.pixels.begin(), frame.pixels.end(), [&](std::uint16_t p) { return p <= limit; }));
    if (reg0 == 0x06) {
      EXPECT_NE(std::find(frame.pixels.begin(), frame.pixels.end(), 50), frame.pixels.end());
    }
  }
}

// Output row 0 of a Game Gear frame is active line 24, output pixel 0 active
// pixel 48: a solid tile at name-table column 6, row 3 fills the top-left 8 x 8.
TEST(VdpFrame, GameGearWindow) {
  Script s = vdp_test::mode4_screen();
  s.vram(32, vdp_test::solid_tile(1)).vram(0x3800 + 3 * 64 + 6 * 2, {1, 0}).cram(2, {0x0F, 0x0F});
  headless::Session session;
  s.reg(1, VdpReg1::DisplayEnable);
  session.load(s.image(), SystemType::GameGear, Region::Usa);
  session.run_frames(3);
  const headless::Frame& frame = session.last_frame();
  ASSERT_EQ(frame.width, 160u);
  EXPECT_EQ(frame.format, ColorFormat::GameGear);
  for (unsigned y = 0; y < 10; ++y)
    for (unsigned x = 0; x < 10; ++x)
      EXPECT_EQ(frame.pixels[y * 160 + x], x < 8 && y < 8 ? 0x0F0F : 0) << x << "," << y;
}

TEST(VdpFrame, SqueezeOfAMasterSystemPicture) {
  Script s;
  headless::Session session;
  session.load(s.image(), SystemType::GameGear, Region::Usa, LoadMode::SmsMode);
  session.run_frames(1);
  std::uint16_t* row = vdp().frame_row(vdp().top_border - 8u);
  row[21] = 0x3F, row[22] = 0x00, row[23] = 0x15;
  const std::uint16_t* out = System::unit1.squeeze_gg_sms_frame();
  EXPECT_EQ(out[0], 0x0F);
  EXPECT_EQ(out[1], 0x14);
}

// A 3D game with 3D disabled draws every other frame: each picture is sent twice.
TEST(VdpFrame, ThreeDGameShowsEachPictureTwice) {
  Script s;
  s.reg(1, VdpReg1::DisplayEnable);
  for (std::uint8_t colour = 1; colour < 10; ++colour) s.cram(16, {colour}).wait_frame();
  headless::Session session;
  std::vector<std::uint64_t> hashes;
  session.on_frame([&](const headless::Frame& frame) { hashes.push_back(frame.hash()); });
  session.load(s.image(), SystemType::Sms, Region::Usa);
  System::unit1.game_3d = true;
  Emulator::set_disable_3d(true);
  session.run_frames(9);
  Emulator::set_disable_3d(false);
  ASSERT_EQ(hashes.size(), 9u);
  for (unsigned i = 2; i + 2 < 9; i += 2) {  // frame 0, the short first one, stands alone
    EXPECT_EQ(hashes[i], hashes[i + 1]) << i;
    EXPECT_NE(hashes[i + 1], hashes[i + 2]) << i;
  }
}

}  // namespace
