// The access pipeline: reads ahead, writes served only at access slots
// during active display, the Game Gear's colour-RAM latch.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "core/unit_timing.h"
#include "tests/support/harness.h"
#include "tests/vdp/script.h"

namespace {

using vdp_test::Script;
using vdp_test::vdp;

// 16 writes 11 CPU cycles (16.5 dots) apart: during active display a write
// waits up to 20 dots for its slot, so some are overtaken by the next one and
// lost; the address still advances once a write. With the display off every
// dot is a slot and all 16 arrive.
TEST(VdpAccess, WritesTooCloseInActiveDisplayLoseTheFirst) {
  for (bool display : {true, false}) {
    SCOPED_TRACE(display);
    Script script;
    script.reg(1, display ? VdpReg1::DisplayEnable : 0).wait_frame().wait_vcount(40);
    script.vram(0x0FFF, {0x11}).burst(0xAA).burst(0x55);  // the bursts start at 0x1000
    headless::Session session;
    session.load(script.image(), SystemType::Sms, Region::Usa);
    session.run_frames(3);
    const std::uint8_t* vram = Emulator::memory_data(MemoryKind::VideoRam);
    unsigned written = 0;
    for (unsigned i = 0; i < 32; ++i) {
      const std::uint8_t expected = i < 16 ? 0xAA : 0x55;
      if (vram[0x1000 + i] == expected)
        ++written;
      else
        EXPECT_EQ(vram[0x1000 + i], 0) << i;  // lost, never misplaced
    }
    EXPECT_EQ(vram[0x1000 + 31], 0x55);  // the last write always arrives
    EXPECT_EQ(vram[0x1000 + 32], 0);
    if (display) {
      EXPECT_LT(written, 32u);
      EXPECT_GT(written, 16u);
    } else {
      EXPECT_EQ(written, 32u);
    }
    EXPECT_EQ(vdp().command & VdpCommand::AddressMask, 0x1020);
  }
}

// Text mode fetches only a name and a pattern byte a cell, so the CPU finds
// a slot in every cell: a block streamed with outi / jr nz and read back
// with ini / jr nz, 28 cycles a byte, arrives whole at every phase of the
// slots (text_access.s), on each console whose chip has the mode. Graphics
// I keeps its slot every 32 dots on the SG-1000, which that pace outruns.
TEST(VdpAccess, TextModeServesEveryByteStreamedAt28Cycles) {
  const struct {
    const char* what;
    int system;
    bool graphics1;
  } cases[] = {
      {"SG-1000", SystemType::Sg1000, false},
      {"Master System", SystemType::Sms, false},
      {"Game Gear", SystemType::GameGear, false},
      {"SG-1000 in Graphics I", SystemType::Sg1000, true},
  };
  constexpr unsigned kPasses = 8, kBytes = 40, kApart = 64;
  for (const auto& c : cases) {
    std::vector<std::uint8_t> image = harness::fixture("text_access", 32 * 1024);
    if (c.graphics1) {
      const std::array<std::uint8_t, 2> text_on = {0xD0, 0x81};
      auto at = std::search(image.begin(), image.end(), text_on.begin(), text_on.end());
      ASSERT_NE(at, image.end());
      *at &= std::uint8_t(~VdpReg1::M1);
    }
    headless::Session session;
    session.load(image, c.system, Region::Usa);
    session.run_frames(20);
    ASSERT_EQ(harness::ram(0xC000), 0xA5) << c.what << ": the program did not finish";
    const std::uint8_t* vram = Emulator::memory_data(MemoryKind::VideoRam);
    // The block is "A" to "Z", then "a" to "n".
    auto block = [](unsigned i) { return std::uint8_t(i < 26 ? 'A' + i : 'a' + i - 26); };
    unsigned written = 0, read = 0;
    for (unsigned k = 0; k < kPasses; ++k) {
      for (unsigned i = 0; i < kBytes; ++i) {
        written += vram[0x1000 + k * kApart + i] == block(i);
        read += harness::ram(std::uint16_t(0xC100 + k * kApart + i)) == block(i);
      }
      EXPECT_EQ(vram[0x1000 + k * kApart + kBytes], 0) << c.what << ", pass " << k << ": a byte past the block";
    }
    if (c.graphics1) {
      EXPECT_LT(written, kPasses * kBytes) << c.what;
    } else {
      EXPECT_EQ(written, kPasses * kBytes) << c.what << ": bytes written";
      EXPECT_EQ(read, kPasses * kBytes) << c.what << ": bytes read back";
    }
  }
}

TEST(VdpAccess, ReadsComeFromTheReadAhead) {
  Script script;
  script.vram(0x2000, {1, 2, 3, 4}).read(0x2000, 4);
  headless::Session session;
  session.load(script.image(), SystemType::Sms, Region::Usa);
  session.run_frames(1);
  for (unsigned i = 0; i < 4; ++i) EXPECT_EQ(vdp_test::work_ram(0xC200 + i), i + 1);
}

TEST(VdpAccess, GameGearColourWritesLatchTheEvenByte) {
  struct Row {
    std::vector<std::uint8_t> bytes;
    std::uint16_t entry5;
  } rows[] = {
      {{0x34}, 0x0000},        // the even byte alone changes nothing
      {{0x34, 0xF2}, 0x0234},  // ((odd << 8) | even) & 0x0FFF
  };
  for (const Row& row : rows) {
    Script script;
    script.cram(10, row.bytes);
    headless::Session session;
    session.load(script.image(), SystemType::GameGear, Region::Usa);
    session.run_frames(1);
    EXPECT_EQ(vdp().cram[5], row.entry5);
    EXPECT_EQ(vdp().gg_cram_latch, 0x34);
  }
}

TEST(VdpAccess, MasterSystemColourWritesKeepSixBits) {
  Script script;
  script.cram(0x21, {0xFF, 0x15});  // address 0x21 wraps to entry 1
  headless::Session session;
  session.load(script.image(), SystemType::Sms, Region::Usa);
  session.run_frames(1);
  EXPECT_EQ(vdp().cram[1], 0x3F);
  EXPECT_EQ(vdp().cram[2], 0x15);
}

// Register writes: numbers 11-15 are ignored; enabling the frame interrupt
// while it is pending (the status not read since line 192) asserts it at once.
TEST(VdpAccess, RegisterWrites) {
  Script script;
  script.reg(11, 0x12).reg(15, 0x34).reg(7, 0x05).reg(1, VdpReg1::DisplayEnable);
  script.wait_vcount(100).wait_vcount(200).enable_interrupts().reg(1, VdpReg1::DisplayEnable | VdpReg1::FrameIrqEnable);
  headless::Session session;
  session.load(script.image(), SystemType::Sms, Region::Usa);
  session.run_frames(1);
  EXPECT_EQ(vdp().reg[7], 0x05);
  EXPECT_EQ(vdp().reg[10], 0xFF);
  // Taken at once, not at the next frame interrupt.
  EXPECT_EQ(vdp_test::work_ram(0xC000), 1);
  EXPECT_GE(vdp_test::work_ram(0xC100), 200);
  EXPECT_LE(vdp_test::work_ram(0xC100), 201);
}

}  // namespace

// The chip skips to the next access slot at once: it must be the first dot
// the slot rule lets an access through, on every kind of line, in the
// modes of each slot period and in Text mode, which has slots of its own.
TEST(VdpAccess, FirstSlotAfterADotIsTheFirstTheSlotRuleLetsThrough) {
  const struct {
    int system;
    std::uint8_t reg0, reg1;
    std::uint8_t mode;
  } cases[] = {
      {SystemType::Sms, VdpReg0::M4 | VdpReg0::M2, 0, VdpMode::Mode4},
      {SystemType::Sg1000, VdpReg0::M2, 0, VdpMode::Graphics2},
      {SystemType::Sms, 0, VdpReg1::M1, VdpMode::Text},
      {SystemType::Sg1000, 0, VdpReg1::M1, VdpMode::Text},
  };
  for (const auto& c : cases) {
    Script script;
    script.reg(0, c.reg0).reg(1, std::uint8_t(c.reg1 | VdpReg1::DisplayEnable));
    headless::Session session;
    session.load(script.image(), c.system, Region::Usa);
    session.run_frames(2);
    Vdp& chip = vdp();
    ASSERT_EQ(chip.mode, c.mode);
    const int region = chip.v_region;
    const bool display = chip.display_on;
    for (int kind : {Vdp::Active, Vdp::BottomBorder, Vdp::Blanking, Vdp::TopBorder}) {
      for (bool on : {false, true}) {
        chip.v_region = kind;
        chip.display_on = on;
        for (unsigned d = 0; d < UnitTiming::dots_per_line; ++d) {
          unsigned expected = d + 1;
          while (!chip.is_slot(expected)) ++expected;
          ASSERT_EQ(chip.first_slot_after(d), expected)
              << "mode " << int(c.mode) << " line kind " << kind << " display " << on << " dot " << d;
        }
      }
    }
    chip.v_region = region;
    chip.display_on = display;
  }
}
