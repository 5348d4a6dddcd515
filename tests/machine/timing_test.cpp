// The CPU unit's master clock: frame lengths, the H latch, the line and
// pause interrupts and the console's own ports.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/harness.h"

namespace {

using harness::unit;

// 48 KiB of NOPs under the Sega mapper, work RAM cleared to NOPs too: the
// program counter advances one byte every four cycles, so it measures time.
std::vector<std::uint8_t> nop_sled(48 * 1024, 0x00);

// The region is set before loading. It also reaches the SMS loader's region argument. Game Gear
// images go through load_gg, and every other system goes through the Sega-mapped SMS loader.
void power_sled(int system, int region) {
  harness::install_callbacks();
  Emulator::set_region(region);
  if (system == SystemType::GameGear)
    Emulator::load_gg(nop_sled.data(), std::uint32_t(nop_sled.size()), LoadMode::Normal);
  else
    Emulator::load_sms_mapped(nop_sled.data(), std::uint32_t(nop_sled.size()), nullptr, 0, MapperKind::Sega, region, 1);
  Emulator::power();
}

// Each frame is lines times 228 cycles. For example, 262 × 228 = 59,736 and 313 × 228 = 71,364.
TEST(CpuTiming, FrameLengthInCycles) {
  struct Row {
    int system, region;
    unsigned lines, cycles;
  } rows[] = {
      {SystemType::Sms, Region::Usa, 262, 59736},
      {SystemType::Sms, Region::Japan, 262, 59736},
      {SystemType::Sms, Region::Europe, 313, 71364},
      {SystemType::GameGear, Region::Europe, 262, 59736},
  };
  for (const Row& row : rows) {
    // The trace label packs the row into one number, with the system in the tens and the region in
    // the units.
    SCOPED_TRACE(row.system * 10 + row.region);
    power_sled(row.system, row.region);
    // The PC is sampled only after two frames, so the third frame alone is measured. At four
    // cycles per NOP it advances cycles/4, for example 59,736 / 4 = 14,934 bytes, and the 16-bit
    // cast keeps the difference right across a wrap.
    harness::run_frames(2);
    const std::uint16_t before = unit().cpu.regs.pc;
    harness::run_frames(1);
    EXPECT_EQ(std::uint16_t(unit().cpu.regs.pc - before), row.cycles / 4);
    EXPECT_EQ(unit().cpu.lines_per_frame(), row.lines);
    // One input poll is expected per frame over the three frames.
    EXPECT_EQ(harness::polls, 3);
  }
}

// Each row writes the CPU's horizontal position and half-unit flag directly, then latches. The
// table pins both line ends: position 0 reads 0xFF unless the half flag is set, and 682 with the
// half flag reads 0xFF. It also pins the jump from 0x93 at 592 to 0xE9 at 596.
TEST(CpuTiming, HLatchValues) {
  power_sled(SystemType::Sms, Region::Usa);
  Cpu& cpu = unit().cpu;
  EXPECT_EQ(cpu.read(Bus::HCounter), 0x00);  // right after power
  struct Row {
    std::uint16_t position;
    bool half;
    std::uint8_t latch;
  } rows[] = {
      {0, false, 0xFF}, {0, true, 0x00}, {4, false, 0x00}, {592, false, 0x93}, {596, false, 0xE9}, {682, true, 0xFF},
  };
  for (const Row& row : rows) {
    // TH-A is made an output first so that the next write is a change to input. The latch is taken
    // on that change.
    cpu.write(Bus::IoControl, 0xFF & ~0x02);  // TH-A an output
    cpu.h_position = row.position;
    cpu.half_unit = row.half;
    cpu.write(Bus::IoControl, 0xFF);  // TH-A becomes an input: latch
    EXPECT_EQ(cpu.read(Bus::HCounter), row.latch) << row.position << "+" << row.half;
  }
}

// port_b starts at 0x3F, so both top bits begin clear. Writing 0xF5 must then set them to 0xC0 on
// a USA console and leave them at 0x00 on a Japanese one.
TEST(CpuTiming, ThLevelsFollowTheRegion) {
  for (int region : {Region::Usa, Region::Japan}) {
    power_sled(SystemType::Sms, region);
    unit().cpu.port_b = 0x3F;
    unit().cpu.write(Bus::IoControl, 0xF5);
    EXPECT_EQ(unit().cpu.port_b & 0xC0, region == Region::Japan ? 0x00 : 0xC0) << region;
  }
}

// Read from the rows: bit 7 is 1 unless Start is held, bit 6 is 0 only for Japan, and bit 5 is 1
// only for Europe. For example, Europe released gives 0xE0 and Europe held gives 0x60.
TEST(CpuTiming, GameGearStartPortGivesButtonAndRegion) {
  struct Row {
    int region;
    bool start_held;
    std::uint8_t value;
  } rows[] = {
      {Region::Europe, true, 0x60},
      {Region::Europe, false, 0xE0},
      {Region::Usa, false, 0xC0},
      {Region::Japan, true, 0x00},
  };
  for (const Row& row : rows) {
    power_sled(SystemType::GameGear, row.region);
    Emulator::set_port_device(0, DeviceKind::Joypad);
    harness::joypad = row.start_held ? 1 << InputId::Start : 0;
    EXPECT_EQ(unit().bus.port_read(0x00), row.value) << row.region;
    // The device is put back to None so the next row attaches its joypad afresh.
    Emulator::set_port_device(0, DeviceKind::None);
  }
}

TEST(CpuTiming, JoypadReadsActiveLow) {
  power_sled(SystemType::Sms, Region::Usa);
  Emulator::set_port_device(0, DeviceKind::Joypad);
  // Pressed buttons read as 0. Up clears bit 0 and A clears bit 4, which gives 0xEE.
  harness::joypad = 1 << InputId::Up | 1 << InputId::A;
  EXPECT_EQ(unit().bus.port_read(0xDC), 0xFF & ~0x01 & ~0x10);
  // Without an input callback every joypad button reads as pressed.
  Emulator::set_input_callback(nullptr);
  // Only the low six bits are compared, and all of them must read as pressed.
  EXPECT_EQ(unit().bus.port_read(0xDC) & 0x3F, 0x00);
  Emulator::set_port_device(0, DeviceKind::None);
}

// The reload value under test is patched into byte 0x100 of the line_irq fixture. Every other byte
// is left as the fixture has it.
std::vector<std::uint8_t> with_reload(std::uint8_t reload) {
  auto image = harness::fixture("line_irq", 32 * 1024);
  image[0x100] = reload;
  return image;
}

TEST(CpuTiming, LineInterruptsPerFrameFollowRegister10) {
  struct Row {
    std::uint8_t reload;
    int per_frame;
  } rows[] = {{0, 193}, {1, 96}, {10, 17}, {95, 2}, {191, 1}, {192, 1}, {200, 0}};
  for (const Row& row : rows) {
    harness::install_callbacks();
    auto image = with_reload(row.reload);
    Emulator::load_sms_mapped(image.data(), std::uint32_t(image.size()), nullptr, 0, MapperKind::Sega, Region::Usa, 1);
    Emulator::power();
    harness::run_frames(3);
    // The fixture counts interrupts in the byte at 0xC000. Three frames are run first, and the
    // uint8 difference still gives the right count after that byte wraps past 255.
    const std::uint8_t before = harness::ram(0xC000);
    harness::run_frames(1);
    EXPECT_EQ(std::uint8_t(harness::ram(0xC000) - before), row.per_frame) << int(row.reload);
  }
}

// The counter at 0xC000 must rise by one per press, however long the button is held. Six frames
// held give one NMI, and a later two-frame press gives the second.
TEST(CpuTiming, PauseGivesOneNmiPerPress) {
  harness::install_callbacks();
  auto image = harness::fixture("nmi_count", 32 * 1024);
  Emulator::load_sms_mapped(image.data(), std::uint32_t(image.size()), nullptr, 0, MapperKind::Sega, Region::Usa, 1);
  Emulator::power();
  harness::run_frames(2);
  EXPECT_EQ(harness::ram(0xC000), 0);
  harness::pause_held_frames = 6;  // held for several frames
  harness::run_frames(10);
  EXPECT_EQ(harness::ram(0xC000), 1);
  harness::pause_held_frames = 2;  // down through one frame
  harness::run_frames(3);
  EXPECT_EQ(harness::ram(0xC000), 2);
}

// The last argument of load_sms_mapped is the revision. Revision 0 keeps the PC and shows RESET as
// bit 4 of port 0xDD reading 0 until the frame ends. Revision 1 restarts at PC 0 with that bit
// still 1.
TEST(CpuTiming, ResetByRevision) {
  harness::install_callbacks();
  Emulator::load_sms_mapped(nop_sled.data(), std::uint32_t(nop_sled.size()), nullptr, 0, MapperKind::Sega, Region::Usa,
                            0);
  Emulator::power();
  harness::run_frames(2);
  const std::uint16_t pc = unit().cpu.regs.pc;
  Emulator::reset();  // the first revision has a RESET button the program sees
  EXPECT_EQ(unit().cpu.regs.pc, pc);
  EXPECT_EQ(unit().bus.port_read(0xDD) & 0x10, 0);
  harness::run_frames(1);
  EXPECT_EQ(unit().bus.port_read(0xDD) & 0x10, 0x10);  // released at the frame end

  Emulator::load_sms_mapped(nop_sled.data(), std::uint32_t(nop_sled.size()), nullptr, 0, MapperKind::Sega, Region::Usa,
                            1);
  Emulator::power();
  harness::run_frames(2);
  Emulator::reset();  // the second revision restarts from power-on
  EXPECT_EQ(unit().cpu.regs.pc, 0);
  EXPECT_EQ(unit().bus.port_read(0xDD) & 0x10, 0x10);
}

}  // namespace

namespace {

// Source 0 gives 735 samples a frame whether or not FM is fitted, so ten frames give 7,350.
// Without FM, port 0xF2 is not decoded and reads the same as 0xDC.
TEST(CpuTiming, FmUnitIsClockedAndDecodedOnlyWhenFitted) {
  for (bool fitted : {true, false}) {
    harness::install_callbacks();
    Emulator::set_fm(fitted);
    Emulator::load_sms_mapped(nop_sled.data(), std::uint32_t(nop_sled.size()), nullptr, 0, MapperKind::Sega,
                              Region::Japan, 1);
    Emulator::power();
    harness::run_frames(10);
    // One FM sample every 72 cycles: 59,736 x 10 / 72 = 8,296.7.
    EXPECT_NEAR(harness::samples_by_source[1], fitted ? 8296 : 0, 2);
    EXPECT_NEAR(harness::samples_by_source[0], 10 * 735, 10);
    // (A port access from the host lets the unit run on: checked last.)
    if (fitted) {
      unit().bus.port_write(0xF2, 0x01);
      // With FM fitted, writing 0x01 to 0xF2 must read back as 0xF9.
      EXPECT_EQ(unit().bus.port_read(0xF2), 0xF9);
    } else {
      EXPECT_EQ(unit().bus.port_read(0xF2), unit().bus.port_read(0xDC));
    }
    Emulator::unload();  // clears the FM flag
  }
}

}  // namespace
