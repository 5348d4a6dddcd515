// Line layouts: V counter, frame sizes and formats for every system, region
// and mode, the first frame after power, the 240-line layout without
// blanking lines, and the line interrupt's rhythm.
#include <gtest/gtest.h>

#include <vector>

#include "tests/vdp/script.h"

namespace {

using vdp_test::Script;
using vdp_test::vdp;

struct Layout {
  int system, region;
  std::uint8_t reg0, reg1;  // mode bits
  unsigned revision;
  int mode;  // LoadMode of a Game Gear
};

// Register 0 and 1 bits of the modes: M4 | M2 (192 lines), M1 (224 lines
// with M4 | M2), M3 (240 lines with M4 | M2), and Graphics II without M4.
constexpr std::uint8_t kMode4 = VdpReg0::M4 | VdpReg0::M2, kTall = VdpReg1::M1, kTaller = VdpReg1::M3,
                       kGraphics2 = VdpReg0::M2;

void start(headless::Session& session, const Layout& layout, long frames) {
  Script script;
  script.reg(0, layout.reg0).reg(1, std::uint8_t(VdpReg1::DisplayEnable | layout.reg1));
  Emulator::set_sms_revision(layout.revision);
  session.load(script.image(), layout.system, layout.region, layout.mode);
  session.run_frames(frames);
}

TEST(VdpLayout, VCounterOverEveryLayout) {
  struct Row {
    Layout layout;
    unsigned lines, jump_after, jump_to, last;
  } rows[] = {
      {{SystemType::Sms, Region::Usa, kMode4, 0, 1, 0}, 262, 0xDA, 0xD5, 0xFF},
      {{SystemType::Sms, Region::Japan, kMode4, kTall, 1, 0}, 262, 0xEA, 0xE5, 0xFF},
      {{SystemType::Sms, Region::Usa, kMode4, kTaller, 1, 0}, 262, 0xFFFF, 0, 0x05},
      {{SystemType::Sms, Region::Europe, kMode4, 0, 1, 0}, 313, 0xF2, 0xBA, 0xFF},
      {{SystemType::Sms, Region::Europe, kMode4, kTall, 1, 0}, 313, 0x102, 0xCA, 0xFF},
      {{SystemType::Sms, Region::Europe, kMode4, kTaller, 1, 0}, 313, 0x10A, 0xD2, 0xFF},
      {{SystemType::GameGear, Region::Europe, kMode4, kTall, 1, 0}, 262, 0xEA, 0xE5, 0xFF},
      {{SystemType::Sg1000, Region::Europe, kGraphics2, 0, 1, 0}, 313, 0xF2, 0xBA, 0xFF},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.lines * 1000 + row.jump_after);
    headless::Session session;
    start(session, row.layout, 3);
    EXPECT_EQ(vdp().line_region(row.lines - 1), Vdp::TopBorder);
    for (unsigned line = 1; line < row.lines; ++line) {
      const std::uint8_t expected =
          line - 1 == row.jump_after ? std::uint8_t(row.jump_to) : std::uint8_t(vdp().vcounter(line - 1) + 1);
      EXPECT_EQ(vdp().vcounter(line), expected) << line;
    }
    EXPECT_EQ(vdp().vcounter(row.lines - 1), row.last);
  }
}

TEST(VdpLayout, FrameSizesAndFormats) {
  struct Row {
    Layout layout;
    unsigned width, height, top;
    int format;
  } rows[] = {
      {{SystemType::Sms, Region::Usa, kMode4, 0, 1, 0}, 284, 242, 27, ColorFormat::Sms},
      {{SystemType::Sms, Region::Europe, kMode4, 0, 1, 0}, 284, 293, 54, ColorFormat::Sms},
      {{SystemType::Sms, Region::Usa, kMode4, kTall, 1, 0}, 284, 242, 11, ColorFormat::Sms},
      {{SystemType::Sms, Region::Europe, kMode4, kTall, 1, 0}, 284, 293, 38, ColorFormat::Sms},
      // No blanking line: the frame goes out on the first top-border line.
      {{SystemType::Sms, Region::Japan, kMode4, kTaller, 1, 0}, 284, 261, 6, ColorFormat::Sms},
      {{SystemType::Sms, Region::Europe, kMode4, kTaller, 1, 0}, 284, 293, 30, ColorFormat::Sms},
      // A first-revision console has no tall modes; M1 with M3 is no tall mode.
      {{SystemType::Sms, Region::Usa, kMode4, kTall, 0, 0}, 284, 242, 27, ColorFormat::Sms},
      {{SystemType::Sms, Region::Usa, kMode4, kTall | kTaller, 1, 0}, 284, 242, 27, ColorFormat::Sms},
      {{SystemType::Sms, Region::Usa, kGraphics2, 0, 1, 0}, 284, 242, 27, ColorFormat::SmsTms},
      {{SystemType::Sg1000, Region::Usa, kGraphics2, 0, 1, 0}, 284, 242, 27, ColorFormat::Sg1000},
      {{SystemType::Sg1000, Region::Europe, 0, 0, 1, 0}, 284, 293, 54, ColorFormat::Sg1000},
      {{SystemType::GameGear, Region::Usa, kMode4, 0, 1, 0}, 160, 144, 27, ColorFormat::GameGear},
      {{SystemType::GameGear, Region::Europe, kMode4, kTaller, 1, 0}, 160, 144, 6, ColorFormat::GameGear},
      {{SystemType::GameGear, Region::Usa, kMode4, 0, 1, LoadMode::SmsMode}, 160, 208, 27, ColorFormat::Sms},
      {{SystemType::GameGear, Region::Usa, kMode4, kTall, 1, LoadMode::SmsMode}, 160, 240, 11, ColorFormat::Sms},
      {{SystemType::GameGear, Region::Usa, kMode4, kTaller, 1, LoadMode::SmsMode}, 160, 240, 6, ColorFormat::Sms},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.layout.system * 100 + row.layout.region * 10 + row.layout.reg1);
    headless::Session session;
    std::vector<std::pair<unsigned, unsigned>> sizes;
    session.on_frame([&](const headless::Frame& frame) { sizes.emplace_back(frame.width, frame.height); });
    start(session, row.layout, 4);
    ASSERT_EQ(sizes.size(), 4u);
    EXPECT_EQ(sizes[3], std::make_pair(row.width, row.height));
    EXPECT_EQ(session.last_frame().format, row.format);
    EXPECT_EQ(vdp().top_border, row.top);
  }
  Emulator::set_sms_revision(1);
}

TEST(VdpLayout, FirstFrameAfterPowerEndsAtTheBottomBorder) {
  for (int region : {Region::Usa, Region::Europe}) {
    headless::Session session;
    std::vector<unsigned> heights;
    session.on_frame([&](const headless::Frame& frame) { heights.push_back(frame.height); });
    start(session, {SystemType::Sms, region, kMode4, 0, 1, 0}, 2);
    ASSERT_EQ(heights.size(), 2u);
    EXPECT_EQ(heights[0], region == Region::Europe ? 192u + 48 : 192u + 24);
    EXPECT_EQ(heights[1], region == Region::Europe ? 293u : 242u);
  }
}

// A mode written in the middle of a frame takes effect at line 0 of the next.
TEST(VdpLayout, ModeChangesAtTheNextFrame) {
  Script script;
  script.reg(1, VdpReg1::DisplayEnable).wait_frame().wait_vcount(100).reg(1, VdpReg1::DisplayEnable | VdpReg1::M1);
  headless::Session session;
  std::vector<unsigned> heights;
  session.on_frame([&](const headless::Frame&) { heights.push_back(vdp().height); });
  session.load(script.image(), SystemType::Sms, Region::Usa);
  session.run_frames(4);
  EXPECT_EQ(heights, (std::vector<unsigned>{192, 192, 224, 224}));
  EXPECT_EQ(vdp().mode, 9);
}

// The 240-line layouts of a Game Gear and of a Usa/Japan console have no
// blanking line: one frame a frame still goes out and the rows stay within
// the frame buffer (run under the sanitizers too).
TEST(VdpLayout, NoBlankingLayoutSendsOneFrameAFrame) {
  for (int system : {SystemType::Sms, SystemType::GameGear}) {
    headless::Session session;
    start(session, {system, Region::Usa, kMode4, kTaller, 1, 0}, 600);
    EXPECT_EQ(vdp().height, 240);
    EXPECT_EQ(vdp().blanking_lines, 0);
    EXPECT_EQ(session.frames_sent(), 600);
    EXPECT_LE(vdp().out_row_count, Vdp::frame_rows);
  }
}

// The line interrupt fires every (register 10 + 1) lines of the active
// display and the line after it; the handler records the V counter.
TEST(VdpLayout, LineInterruptRhythm) {
  struct Row {
    std::uint8_t reload;
    std::vector<std::uint8_t> vcounts;
  } rows[] = {
      {15, {15, 31, 47, 63, 79, 95, 111, 127, 143, 159, 175, 191}},
      {63, {63, 127, 191}},
      {192, {192}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(int(row.reload));
    Script script;
    script.reg(10, row.reload)
        .reg(0, VdpReg0::LineIrqEnable | VdpReg0::M4 | VdpReg0::M2)
        .reg(1, VdpReg1::DisplayEnable)
        .wait_frame()
        .enable_interrupts();
    headless::Session session;
    session.load(script.image(), SystemType::Sms, Region::Usa);
    session.run_frames(3);
    const unsigned before = vdp_test::work_ram(0xC000);
    session.run_frames(1);
    const unsigned count = std::uint8_t(vdp_test::work_ram(0xC000) - before);
    ASSERT_EQ(count, row.vcounts.size());
    for (unsigned i = 0; i < count; ++i) EXPECT_EQ(vdp_test::work_ram(0xC100 + ((before + i) & 0xFF)), row.vcounts[i]);
  }
}

}  // namespace
