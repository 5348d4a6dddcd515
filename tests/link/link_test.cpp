// Two Game Gears on the cable: the bytes, pins and interrupts that cross it,
// and how the two units share unit 1's frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/codes.h"
#include "core/emulator.h"
#include "core/system.h"
#include "tests/support/harness.h"

namespace {

System& sender = System::unit1;
System& receiver = System::unit2;

int frames_by_screen[2];
int screen_order[64];
int frames_seen;
int frames_run;
long first_frame_line[2];  // unit 1's lines since power at each screen's first picture
long samples_by_source[3];
long unit1_samples_before_unit2;

bool gg_pictures_only;

void on_video(const std::uint16_t*, std::uint16_t width, std::uint16_t height, int format, int screen) {
  if (screen != 0 && screen != 1) return;
  if (width != 160 || height != 144 || format != ColorFormat::GameGear) gg_pictures_only = false;
  if (frames_by_screen[screen]++ == 0) first_frame_line[screen] = frames_run * 262L + System::unit1.cpu.line;
  if (frames_seen < 64) screen_order[frames_seen++] = screen;
}
void on_audio(std::int32_t, std::int32_t, int source) {
  if (source < 0 || source > 2) return;
  if (source == 2 && samples_by_source[2] == 0) unit1_samples_before_unit2 = samples_by_source[0];
  ++samples_by_source[source];
}
void on_poll() {}
// START held on port 1 only: unit 2, which reads port 1, takes the other road.
std::int16_t on_input(int port, int device, int input) {
  return device == DeviceKind::Joypad && port == 1 && input == InputId::Start;
}

std::vector<std::uint8_t> fixture(const std::string& name) { return harness::fixture(name, 32 * 1024); }

class Link : public ::testing::Test {
 protected:
  void SetUp() override {
    frames_by_screen[0] = frames_by_screen[1] = frames_seen = frames_run = 0;
    gg_pictures_only = true;
    for (long& n : samples_by_source) n = 0;
    unit1_samples_before_unit2 = 0;
    Emulator::set_video_callback(on_video);
    Emulator::set_audio_callback(on_audio);
    Emulator::set_poll_callback(on_poll);
    Emulator::set_input_callback(on_input);
    Emulator::set_port_device(0, DeviceKind::Joypad);
    Emulator::set_port_device(1, DeviceKind::Joypad);
    Emulator::set_region(Region::Usa);
    Emulator::load_gg(image.data(), std::uint32_t(image.size()), LoadMode::Link);
    Emulator::power();
  }
  void TearDown() override {
    Emulator::unload();
    Emulator::set_port_device(0, DeviceKind::None);
    Emulator::set_port_device(1, DeviceKind::None);
  }
  static void run_frames(int count) {
    for (int i = 0; i < count; ++i, ++frames_run) Emulator::run_frame();
  }
  static std::uint8_t ram(System& unit, std::uint16_t address) { return unit.work_ram.data[address & 0x1FFF]; }

  std::vector<std::uint8_t> image = fixture("link_pair");
};

TEST_F(Link, BytesPinsAndInterruptsCrossTheCable) {
  run_frames(8);
  // The first byte kept the sender busy for eight bit periods of 746 cycles
  // (33 cycles a poll; a bit more or less would be 22 polls off), then
  // raised one reception NMI with status bit 1.
  const unsigned polls = ram(sender, 0xC020) | ram(sender, 0xC021) << 8;
  EXPECT_NEAR(polls * 33.0, 8 * 746, 60);
  EXPECT_EQ(ram(receiver, 0xC001), 0x2A);
  EXPECT_EQ(ram(receiver, 0xC010), 0x5A);
  // Two bytes back to back, the second queued: once read, the receiver took
  // one NMI for the first and none for the second, which it had not read.
  EXPECT_EQ(ram(receiver, 0xC002), 0x2A);
  EXPECT_EQ(ram(receiver, 0xC011), 2);
  EXPECT_EQ(ram(receiver, 0xC012), 0x2A);
  EXPECT_EQ(ram(receiver, 0xC013), 0x3C);
  // Pin 6 falling after direction bit 7 went from 1 to 0: one NMI; its rise
  // afterwards raises none. The sender's pin 0 arrived as pin 2.
  EXPECT_EQ(ram(receiver, 0xC000), 3);
  EXPECT_EQ(ram(receiver, 0xC003), 0x28);
  EXPECT_EQ(ram(receiver, 0xC014), 0x3A);
  // 0x55 on seven outputs arrives crossed: 0-2, 1-3, 4-5 swap, 6 stays.
  EXPECT_EQ(receiver.link.data & 0x7F, 0x65);
  EXPECT_EQ(ram(sender, 0xC000), 0);
  EXPECT_EQ(receiver.link.status & 0x04, 0);
}

TEST_F(Link, UnitTwoTrailsByTwoAndAHalfFrames) {
  run_frames(2);
  EXPECT_EQ(receiver.cpu.line, 0);
  EXPECT_EQ(receiver.cpu.regs.pc, 0);
  EXPECT_EQ(samples_by_source[2], 0);
  run_frames(1);
  // 149,340 cycles are 655 lines of 228: unit 2 is 131 lines into its frame.
  EXPECT_NEAR(receiver.cpu.line, 3 * 262 - 655, 1);
  run_frames(7);
  EXPECT_NEAR(Gear2Gear::link_counter, 0, 228);
  EXPECT_NEAR(receiver.cpu.line, (10 * 262 - 655) % 262, 1);
}

TEST_F(Link, BothUnitsReachTheHost) {
  run_frames(10);
  // Screen 1's first picture comes 2.5 frames (655 lines) after screen 0's,
  // counted on unit 1's clock; then the screens take turns.
  EXPECT_NEAR(first_frame_line[1] - first_frame_line[0], 655, 2);
  const int expected[] = {0, 0, 0, 1, 0, 1, 0, 1};
  EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), screen_order)) << frames_seen;
  EXPECT_EQ(frames_by_screen[0], 10);
  EXPECT_EQ(frames_by_screen[1], 7);
  EXPECT_TRUE(gg_pictures_only);
  // Unit 1's sound as source 0, unit 2's as source 2, from 2.5 frames on.
  EXPECT_GT(samples_by_source[0], 7000);
  EXPECT_NEAR(double(samples_by_source[2]), samples_by_source[0] - 2.5 * 44100 / 59.92, 100);
  EXPECT_NEAR(double(unit1_samples_before_unit2), 2.5 * 44100 / 59.92, 50);
  EXPECT_EQ(samples_by_source[1], 0);
}

TEST_F(Link, SaveStatesAreRefused) {
  run_frames(1);
  std::vector<std::uint8_t> buffer(1 << 20);
  EXPECT_EQ(Emulator::state_size(), 0u);
  std::uint32_t length = 0;
  EXPECT_EQ(Emulator::save_state(buffer.data(), std::uint32_t(buffer.size()), length), StateSave::NoStates);
  EXPECT_EQ(length, 0u);
  EXPECT_FALSE(Emulator::load_state(buffer.data(), std::uint32_t(buffer.size())));
}

// The cable's far end, level by level: where each pin lands and what a serial
// bit does, on a port that is not linked (its ports answer all the same).
TEST(LinkPort, ReceivedPinsCross) {
  std::vector<std::uint8_t> image = fixture("link_pair");
  Emulator::load_gg(image.data(), std::uint32_t(image.size()), LoadMode::Normal);
  Emulator::power();
  Gear2Gear& port = System::unit1.link;
  constexpr unsigned arrives[7] = {2, 3, 0, 1, 5, 4, 6};
  for (unsigned pin = 0; pin < 7; ++pin) {
    port.data = 0x7F;
    port.receive_pin(pin, false, false);
    EXPECT_EQ(port.data, 0x7F & ~(1 << arrives[pin])) << pin;
  }
  EXPECT_FALSE(port.take_interrupt());
  // Pin 6 interrupts on a change of level while armed, and disarms then.
  struct Row {
    bool armed, level, interrupt;
  } rows[] = {{true, false, true}, {true, true, false}, {false, false, false}};
  for (const Row& row : rows) {
    port.data = 0x7F;
    port.pin6_armed = row.armed;
    port.receive_pin(6, row.level, false);
    EXPECT_EQ(port.take_interrupt(), row.interrupt) << row.armed << row.level;
    EXPECT_EQ(port.pin6_armed, row.armed && !row.interrupt);
    EXPECT_EQ(port.pin(6), row.level);
  }
  // A serial bit with reception off lands on pin 5 like a parallel one.
  port.data = 0x7F;
  port.receive_pin(4, false, true);
  EXPECT_EQ(port.data, 0x5F);
  EXPECT_EQ(port.receive, 0xFF);
  Emulator::unload();
}

TEST(LinkPort, BothUnitsReadTheHostsImageAsItIsAtEachFrame) {
  std::vector<std::uint8_t> image = fixture("link_pair");
  image.resize(0x7F38);  // a last page of 56 bytes
  Emulator::load_gg(image.data(), std::uint32_t(image.size()), LoadMode::Link);
  Emulator::power();
  Emulator::run_frame();
  image[0x7F37] = 0xA5;
  Emulator::run_frame();
  for (System* unit : {&System::unit1, &System::unit2}) {
    EXPECT_EQ(unit->bus.read(0x7F37), 0xA5) << unit->id;
    EXPECT_EQ(unit->bus.read(0x7F38), 0xFF) << unit->id;
  }
  Emulator::unload();
}

TEST(LinkPort, UnlinkedPortAnswersWithoutAPartner) {
  std::vector<std::uint8_t> image = fixture("link_pair");
  Emulator::load_gg(image.data(), std::uint32_t(image.size()), LoadMode::Link);
  Emulator::load_gg(image.data(), std::uint32_t(image.size()), LoadMode::Normal);
  Emulator::power();
  Bus& bus = System::unit1.bus;
  EXPECT_EQ(bus.port_read(0x05), 0x04);  // framing error: nobody on the cable
  EXPECT_EQ(bus.port_read(0x01), 0x7F);
  bus.port_write(0x05, 0x30);
  bus.port_write(0x03, 0x5A);
  bus.port_write(0x02, 0x00);
  bus.port_write(0x01, 0x00);
  EXPECT_EQ(bus.port_read(0x02), 0xEF & 0x00);
  EXPECT_EQ(bus.port_read(0x01), 0x00);
  EXPECT_EQ(bus.port_read(0x04), 0xFF);
  Emulator::run_frame();
  EXPECT_EQ(System::unit1.link.bits_left, 8);  // an unlinked port never runs
  EXPECT_EQ(System::unit2.cpu.regs.pc, 0);
  Emulator::unload();
}

}  // namespace
