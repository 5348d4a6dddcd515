// The access pipeline: reads ahead, writes served only at access slots
// during active display, the Game Gear's colour-RAM latch.
#include <gtest/gtest.h>

#include "core/unit_timing.h"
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
// the slot rule lets an access through, on every kind of line.
TEST(VdpAccess, FirstSlotAfterADotIsTheFirstTheSlotRuleLetsThrough) {
  Vdp& chip = vdp();
  const int region = chip.v_region;
  const bool display = chip.display_on;
  const std::uint32_t period = chip.slot_period;
  for (int kind : {Vdp::Active, Vdp::BottomBorder, Vdp::Blanking, Vdp::TopBorder}) {
    for (bool on : {false, true}) {
      for (std::uint32_t p : {20u, 32u}) {
        chip.v_region = kind;
        chip.display_on = on;
        chip.slot_period = p;
        for (unsigned d = 0; d < UnitTiming::dots_per_line; ++d) {
          unsigned expected = d + 1;
          while (!chip.is_slot(expected)) ++expected;
          ASSERT_EQ(chip.first_slot_after(d), expected)
              << "line kind " << kind << " display " << on << " period " << p << " dot " << d;
        }
      }
    }
  }
  chip.v_region = region;
  chip.display_on = display;
  chip.slot_period = period;
}
