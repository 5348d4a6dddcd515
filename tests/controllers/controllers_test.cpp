// The controller ports of a unit: what each device puts on the lines, the
// analog devices' timing and motion, the phaser's beam test, the tablet's
// memory windows and the crosshairs.
#include <gtest/gtest.h>

#include <map>
#include <tuple>
#include <vector>

#include "tests/support/harness.h"

namespace {

// Distinct markers at 0x8000 and 0xA000. While the tablet windows are shut, the program's reads
// there reach the cartridge and land at 0xC003 and 0xC004.
constexpr std::uint8_t kRomAt8000 = 0x5A, kRomAtA000 = 0x6B;

// What the host answers, by (port, device, input); unlisted controls are released.
std::map<std::tuple<int, int, int>, std::int16_t> answers;
// Returns 0 for any control the test has not set, so unlisted buttons are released and axes have
// no motion.
std::int16_t answer(int port, int device, int input) {
  const auto it = answers.find({port, device, input});
  return it == answers.end() ? 0 : it->second;
}

System& unit() { return harness::unit(); }
Controllers& ports() { return unit().controllers; }
Cpu& cpu() { return unit().cpu; }

std::vector<std::uint8_t>& image() {
  // Built once and kept for the whole test program; every load passes this same buffer. At 64 KiB
  // it reaches past 0xA000.
  static std::vector<std::uint8_t> rom = [] {
    auto bytes = harness::fixture("port_reader", 64 * 1024);
    bytes[0x8000] = kRomAt8000;
    bytes[0xA000] = kRomAtA000;
    return bytes;
  }();
  return rom;
}

enum class Console { Sms, GameGear, Sg1000 };

// Loads the port reader and powers the unit, without running it.
void start(Console console, int region, int port0, int port1 = DeviceKind::None) {
  // Installs the harness callbacks first and then replaces the input callback with answer, so the
  // ports read from the answers table.
  harness::install_callbacks();
  Emulator::set_input_callback(answer);
  // Clears presses left by the previous test or row before the load.
  answers.clear();
  Emulator::set_region(region);
  Emulator::set_port_device(0, port0);
  Emulator::set_port_device(1, port1);
  const auto size = std::uint32_t(image().size());
  switch (console) {
    case Console::Sms: Emulator::load_sms(image().data(), size); break;
    case Console::GameGear: Emulator::load_gg(image().data(), size, LoadMode::Normal); break;
    case Console::Sg1000: Emulator::load_sg1000(image().data(), size); break;
  }
  Emulator::power();
}

class ControllerPorts : public ::testing::Test {
 protected:
  // Ports, region and load are emulator-wide settings that outlast a test, so they are put back to
  // no devices and Usa.
  void TearDown() override {
    Emulator::unload();
    Emulator::set_port_device(0, DeviceKind::None);
    Emulator::set_port_device(1, DeviceKind::None);
    Emulator::set_region(Region::Usa);
  }
};

// Lines 0-3 of a port as a nibble.
unsigned nibble(unsigned port) {
  // A line reads 1 when released and 0 when pulled, so 0xF means no line is pulled. Line i goes
  // into bit i.
  unsigned n = 0;
  for (int i = 0; i < 4; ++i) n |= unsigned(ports().read(port, i)) << i;
  return n;
}
// Writes the I/O control register through the CPU, as a program would.
void set_io_control(std::uint8_t value) { cpu().write(Bus::IoControl, value); }
void step_dots(int n) {
  // Each call advances the ports' dot timing by one dot.
  for (int i = 0; i < n; ++i) ports().step_dot(cpu());
}

// lines holds the seven inputs Up, Down, Left, Right, A, B, Start of port 0 in that order, 1
// released and 0 pulled. For example, a Right press pulls only index 3.
TEST_F(ControllerPorts, DevicesOnTheLines) {
  const struct {
    const char* name;
    Console console;
    int device;
    std::tuple<int, int, int> pressed;  // as the host is asked for it
    int lines[7];                       // InputId Up..Start on port 0
  } rows[] = {
      {"Master System joypad",
       Console::Sms,
       DeviceKind::Joypad,
       {0, DeviceKind::Joypad, InputId::Right},
       {1, 1, 1, 0, 1, 1, 1}},
      {"nothing plugged in",
       Console::Sms,
       DeviceKind::None,
       {0, DeviceKind::Joypad, InputId::Up},
       {1, 1, 1, 1, 1, 1, 1}},
      {"phaser trigger pulls every line",
       Console::Sms,
       DeviceKind::Lightgun,
       {0, DeviceKind::Lightgun, InputId::Trigger},
       {0, 0, 0, 0, 0, 0, 0}},
      {"the tablet has no lines",
       Console::Sms,
       DeviceKind::TerebiOekaki,
       {0, DeviceKind::Joypad, InputId::Up},
       {1, 1, 1, 1, 1, 1, 1}},
      {"Game Gear reads a phaser as a joypad",
       Console::GameGear,
       DeviceKind::Lightgun,
       {0, DeviceKind::Joypad, InputId::A},
       {1, 1, 1, 1, 0, 1, 1}},
      {"Game Gear with nothing plugged in reads no button",
       Console::GameGear,
       DeviceKind::None,
       {0, DeviceKind::Joypad, InputId::Start},
       {1, 1, 1, 1, 1, 1, 1}},
      {"SG-1000 reads a paddle as a joypad",
       Console::Sg1000,
       DeviceKind::Paddle,
       {0, DeviceKind::Joypad, InputId::Up},
       {0, 1, 1, 1, 1, 1, 1}},
      {"SG-1000 reads a sports pad as a joypad",
       Console::Sg1000,
       DeviceKind::SportsPad,
       {0, DeviceKind::Joypad, InputId::B},
       {1, 1, 1, 1, 1, 0, 1}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    start(row.console, Region::Usa, row.device);
    // Set after start, because start clears the answers.
    answers[row.pressed] = 1;
    for (int input = 0; input < 7; ++input) EXPECT_EQ(ports().read(0, input), row.lines[input]) << "input " << input;
    // Port 2 reads released.
    EXPECT_EQ(ports().read(2, InputId::Up), 1);
    Emulator::unload();
  }
}

// The program stores the port byte at 0xC000. In 0x1E the six low bits are 011110: bit 0 (Up) and
// bit 5 (B) are low, so both presses reach the program whatever device is plugged in. Two frames
// give the program time to read.
TEST_F(ControllerPorts, GameGearAndSg1000ReadAnyDeviceAsAJoypadThroughTheirPorts) {
  for (Console console : {Console::GameGear, Console::Sg1000}) {
    for (int device : {DeviceKind::Joypad, DeviceKind::Lightgun, DeviceKind::Paddle, DeviceKind::SportsPad,
                       DeviceKind::TerebiOekaki}) {
      start(console, Region::Usa, device);
      answers[{0, DeviceKind::Joypad, InputId::Up}] = 1;
      answers[{0, DeviceKind::Joypad, InputId::B}] = 1;
      harness::run_frames(2);
      EXPECT_EQ(harness::ram(0xC000) & 0x3F, 0x1E) << "device " << device;  // Up and B pressed
      EXPECT_FALSE(ports().per_dot);                                        // no analog timing outside a Master System
      EXPECT_FALSE(unit().bus.tablet_active);
      Emulator::unload();
    }
  }
}

// From x 142 the answer -42 gives x 100; the y answer is taken from the starting line so that y
// becomes 50.
TEST_F(ControllerPorts, LightPhaserPullsThAtItsAimPoint) {
  start(Console::Sms, Region::Usa, DeviceKind::Lightgun);
  ASSERT_TRUE(ports().per_dot);
  // Power aims at x 142, the middle line; move to x 100, y 50.
  const int middle = ports().phasers[0].y;
  answers[{0, DeviceKind::Lightgun, InputId::XAxis}] = 100 - 142;
  answers[{0, DeviceKind::Lightgun, InputId::YAxis}] = std::int16_t(50 - middle);
  ports().update();
  ASSERT_EQ(ports().phasers[0].x, 100);
  ASSERT_EQ(ports().phasers[0].y, 50);
  ASSERT_FALSE(ports().phasers[0].off_screen);
  for (int line = 40; line <= 60; ++line) {
    for (int dot = 118; dot <= 134; ++dot) {
      cpu().visible_lines = std::uint16_t(line);
      cpu().h_position = std::uint16_t(2 * dot);
      cpu().half_unit = false;
      // TH (port B bit 6) is set high again and the latch cleared before each dot, so each dot's
      // effect is seen alone.
      cpu().port_b |= 0x40;
      cpu().h_latch = 0;
      ports().step_dot(cpu());
      const bool seen = dot >= 124 && dot <= 128 && line >= 45 && line <= 55;
      EXPECT_EQ((cpu().port_b & 0x40) == 0, seen) << "line " << line << " dot " << dot;
      EXPECT_EQ(cpu().h_latch, seen ? (2 * dot - 1) / 4 : 0) << "line " << line << " dot " << dot;
    }
  }
  // Dot 316 lets TH go again.
  cpu().port_b &= ~0x40;
  cpu().h_position = 2 * 316;
  ports().step_dot(cpu());
  EXPECT_TRUE(cpu().port_b & 0x40);

  // TH-A as an output is not pulled.
  set_io_control(0xFD);
  cpu().visible_lines = 50;
  cpu().h_position = 2 * 126;
  ports().step_dot(cpu());
  EXPECT_TRUE(cpu().port_b & 0x40);
}

TEST_F(ControllerPorts, PhaserOnPortOnePullsThB) {
  start(Console::Sms, Region::Usa, DeviceKind::None, DeviceKind::Lightgun);
  // Dot 46 is 26 dots right of x 20 on the phaser's own line. The port 1 phaser pulls bit 7 (TH-B)
  // and leaves bit 6 alone.
  ports().phasers[1] = {20, 100, false};
  cpu().visible_lines = 100;
  cpu().h_position = 2 * 46;
  ports().step_dot(cpu());
  EXPECT_FALSE(cpu().port_b & 0x80);
  EXPECT_TRUE(cpu().port_b & 0x40);
}

TEST_F(ControllerPorts, PhaserMotionClampsAndGoesOffScreen) {
  start(Console::Sms, Region::Usa, DeviceKind::Lightgun);
  // The full frame height, borders included; y is clamped between -16 and height + 16.
  const int height = unit().vdp.top_border + unit().vdp.height + unit().vdp.bottom_border;
  const struct {
    int dx, dy;
    int x, y;
    bool off;
  } rows[] = {
      {-142, -ports().phasers[0].y, 0, 0, false},  // the top-left corner
      {-100, 0, -16, 0, true},                     // clamped left, off screen
      {400, 0, 300, 0, true},
      {-17, 5, 283, 5, false},
      {0, -10, 283, -5, true},  // above the frame: x stays
      {-50, -20, 283, -16, true},
      {0, 16 + 500, 283, height + 16, true},
      {0, -17, 283, height - 1, false},
  };
  // Each row moves from where the previous one left the phaser. For example, 0 - 100 clamps to
  // -16, -16 + 400 clamps to 300, and 300 - 17 = 283 is back on screen. With y above the frame,
  // the -50 in x leaves x at 283.
  for (const auto& row : rows) {
    answers[{0, DeviceKind::Lightgun, InputId::XAxis}] = std::int16_t(row.dx);
    answers[{0, DeviceKind::Lightgun, InputId::YAxis}] = std::int16_t(row.dy);
    ports().update();
    EXPECT_EQ(ports().phasers[0].x, row.x) << row.dx << "," << row.dy;
    EXPECT_EQ(ports().phasers[0].y, row.y) << row.dx << "," << row.dy;
    EXPECT_EQ(ports().phasers[0].off_screen, row.off) << row.dx << "," << row.dy;
  }
}

// The program reads $7F after the phaser has pulled TH: it sees the latch of a
// sighting inside the beam window (dots 124-128).
TEST_F(ControllerPorts, ProgramReadsThePhaserLatch) {
  start(Console::Sms, Region::Usa, DeviceKind::Lightgun);
  ports().phasers[0] = {100, 50, false};
  answers[{0, DeviceKind::Lightgun, InputId::YAxis}] = 0;
  harness::run_frames(3);
  EXPECT_GE(harness::ram(0xC002), 61);
  EXPECT_LE(harness::ram(0xC002), 64);
}

TEST_F(ControllerPorts, PaddleNibbles) {
  // Export console: TH-A selects the nibble.
  start(Console::Sms, Region::Usa, DeviceKind::Paddle);
  // The position is the axis answer plus 128, so 0x95 - 128 gives 0x95. The low and high nibbles
  // are 5 and 9, and TR (read as B) follows the TH-A level.
  answers[{0, DeviceKind::Paddle, InputId::XAxis}] = 0x95 - 128;
  ports().update();
  ASSERT_EQ(ports().paddles[0].position, 0x95);
  set_io_control(0xD5);  // TH-A output, low
  EXPECT_EQ(nibble(0), 0x5u);
  EXPECT_EQ(ports().read(0, InputId::B), 0);
  set_io_control(0xF5);  // TH-A high
  EXPECT_EQ(nibble(0), 0x9u);
  EXPECT_EQ(ports().read(0, InputId::B), 1);
  // A pressed paddle button pulls line A.
  answers[{0, DeviceKind::Paddle, InputId::A}] = 1;
  EXPECT_EQ(ports().read(0, InputId::A), 0);
  // Out-of-range axes clamp to 0..255.
  answers[{0, DeviceKind::Paddle, InputId::XAxis}] = 300;
  ports().update();
  EXPECT_EQ(ports().paddles[0].position, 255);
  answers[{0, DeviceKind::Paddle, InputId::XAxis}] = -300;
  ports().update();
  EXPECT_EQ(ports().paddles[0].position, 0);
  Emulator::unload();

  // Japanese console: the paddle's own flip-flop changes every 150 dots, port 1 starting 30 dots in.
  start(Console::Sms, Region::Japan, DeviceKind::Paddle, DeviceKind::Paddle);
  // Running totals are 0, 119, 120, 149, 150, 269, 270 and 300. Port 0 turns at 150 and 300, and
  // port 1 at 120 and 270. Each port shows its low nibble first (5, then C of 0x3C) with TR 0.
  answers[{0, DeviceKind::Paddle, InputId::XAxis}] = 0x95 - 128;
  answers[{1, DeviceKind::Paddle, InputId::XAxis}] = 0x3C - 128;
  ports().update();
  const struct {
    int dots;  // run before the reads
    unsigned port0, tr0, port1, tr1;
  } rows[] = {
      {0, 0x5, 0, 0xC, 0}, {119, 0x5, 0, 0xC, 0}, {1, 0x5, 0, 0x3, 1}, {29, 0x5, 0, 0x3, 1},
      {1, 0x9, 1, 0x3, 1}, {119, 0x9, 1, 0x3, 1}, {1, 0x9, 1, 0xC, 0}, {30, 0x5, 0, 0xC, 0},
  };
  int total = 0;
  for (const auto& row : rows) {
    step_dots(row.dots);
    total += row.dots;
    EXPECT_EQ(nibble(0), row.port0) << "after " << total << " dots";
    EXPECT_EQ(unsigned(ports().read(0, InputId::B)), row.tr0) << "after " << total << " dots";
    EXPECT_EQ(nibble(1), row.port1) << "after " << total << " dots";
    EXPECT_EQ(unsigned(ports().read(1, InputId::B)), row.tr1) << "after " << total << " dots";
  }
}

TEST_F(ControllerPorts, ExportSportsPadMotionAndNibbles) {
  // A leftward -40 shows as a positive x that rises by 14 a frame, 14, 28, 42, and stops at 44.
  // With no motion it falls by 6 down to 14, then by 1. A y answer of 30 gives -14 on the first
  // frame.
  start(Console::Sms, Region::Usa, DeviceKind::SportsPad);
  // The same motion every frame settles; no motion decays in steps of 6, then 1.
  answers[{0, DeviceKind::SportsPad, InputId::XAxis}] = -40;
  std::vector<int> seen;
  for (int frame = 0; frame < 6; ++frame) {
    ports().update();
    seen.push_back(ports().sports_pads[0].x);
  }
  EXPECT_EQ(seen, (std::vector<int>{14, 28, 42, 44, 44, 44}));
  answers[{0, DeviceKind::SportsPad, InputId::XAxis}] = 0;
  seen.clear();
  for (int frame = 0; frame < 8; ++frame) {
    ports().update();
    seen.push_back(ports().sports_pads[0].x);
  }
  EXPECT_EQ(seen, (std::vector<int>{38, 32, 26, 20, 14, 13, 12, 11}));
  answers[{0, DeviceKind::SportsPad, InputId::YAxis}] = 30;
  ports().update();
  EXPECT_EQ(ports().sports_pads[0].y, -14);
  answers[{0, DeviceKind::SportsPad, InputId::YAxis}] = -1000;
  ports().update();
  EXPECT_EQ(ports().sports_pads[0].y, 44);  // clamped at 50 first

  // 0x0D, 0x2D, 0x0D, 0x2D: x high, x low, y high, y low.
  ports().sports_pads[0].x = 0x2C;
  ports().sports_pads[0].y = std::int8_t(-0x13);  // 0xED
  const std::uint8_t writes[] = {0x0D, 0x2D, 0x0D, 0x2D};
  const unsigned expected[] = {0x2, 0xC, 0xE, 0xD};
  for (int i = 0; i < 4; ++i) {
    set_io_control(writes[i]);
    EXPECT_EQ(nibble(0), expected[i]) << "write " << i;
  }
  // Any other value puts port A itself on the lines.
  set_io_control(0xFF);
  cpu().port_a = 0xA6;
  EXPECT_EQ(nibble(0), 0x6u);
  answers[{0, DeviceKind::SportsPad, InputId::B}] = 1;
  EXPECT_EQ(ports().read(0, InputId::A), 1);
  EXPECT_EQ(ports().read(0, InputId::B), 0);
}

TEST_F(ControllerPorts, ExportSportsPadOnPortOne) {
  start(Console::Sms, Region::Usa, DeviceKind::None, DeviceKind::SportsPad);
  ports().sports_pads[1].x = 0x3B;
  ports().sports_pads[1].y = 0x71;
  // On port 1, bit 7 is alternated instead. The lines show 3, B, 7 and 1, the nibbles of 0x3B and
  // then of 0x71.
  const std::uint8_t writes[] = {0x07, 0x87, 0x07, 0x87};
  const unsigned expected[] = {0x3, 0xB, 0x7, 0x1};
  for (int i = 0; i < 4; ++i) {
    set_io_control(writes[i]);
    EXPECT_EQ(nibble(1), expected[i]) << "write " << i;
  }
}

TEST_F(ControllerPorts, JapaneseSportsPadClocksItsOwnNibbles) {
  start(Console::Sms, Region::Japan, DeviceKind::SportsPad);
  // 120 + 10 = 130, which as a signed byte is -126.
  answers[{0, DeviceKind::SportsPad, InputId::XAxis}] = 10;
  ports().sports_pads[0].x = 120;
  ports().update();
  EXPECT_EQ(ports().sports_pads[0].x, -126);  // wraps as a signed byte
  ports().sports_pads[0].x = 0x5A;
  ports().sports_pads[0].y = std::int8_t(0xC3);
  answers[{0, DeviceKind::SportsPad, InputId::A}] = 1;
  // Each nibble lasts 190 dots: each one is checked on its first and last dot, then one more dot
  // moves to the next. The lines carry 5, A, C and 3 from 0x5A and 0xC3 after a 0x2 nibble, and
  // the sixth nibble repeats the first. The Start line follows TR.
  const struct {
    unsigned lines, tl, tr;
  } sequence[] = {{0x2, 1, 1}, {0x5, 0, 0}, {0xA, 1, 0}, {0xC, 0, 0}, {0x3, 1, 0}, {0x2, 1, 1}};
  for (int n = 0; n < 6; ++n) {
    for (int probe : {0, 189}) {  // the whole 190 dots of a nibble
      step_dots(probe);
      EXPECT_EQ(nibble(0), sequence[n].lines) << "nibble " << n << " +" << probe;
      EXPECT_EQ(unsigned(ports().read(0, InputId::A)), sequence[n].tl) << "nibble " << n;
      EXPECT_EQ(unsigned(ports().read(0, InputId::B)), sequence[n].tr) << "nibble " << n;
      EXPECT_EQ(unsigned(ports().read(0, InputId::Start)), sequence[n].tr) << "nibble " << n;
    }
    step_dots(1);
  }
}

TEST_F(ControllerPorts, TabletWindowsOnAMasterSystem) {
  // The tablet answers 200 and -30: x clamps at 252, and y is the middle line less 30.
  start(Console::Sms, Region::Usa, DeviceKind::TerebiOekaki);
  ASSERT_TRUE(unit().bus.tablet_active);
  answers[{0, DeviceKind::TerebiOekaki, InputId::XAxis}] = 200;
  answers[{0, DeviceKind::TerebiOekaki, InputId::YAxis}] = -30;
  ports().update();
  EXPECT_EQ(ports().tablet.x, 252);  // clamped
  const int y = ports().tablet.y;
  EXPECT_EQ(y, ports().phasers[0].y - 30);  // from the middle line
  // With zero motion the position holds still for the frame runs below.
  answers[{0, DeviceKind::TerebiOekaki, InputId::XAxis}] = 0;
  answers[{0, DeviceKind::TerebiOekaki, InputId::YAxis}] = 0;
  answers[{0, DeviceKind::TerebiOekaki, InputId::Trigger}] = 1;
  std::uint8_t* ram = Emulator::memory_data(MemoryKind::WorkRam);
  // The byte at work RAM 0x10 tells the program which coordinate to copy to 0xC004. 0xC003 reads 0
  // while the pen touches.
  ram[0x10] = 1;  // select x
  harness::run_frames(1);
  EXPECT_EQ(harness::ram(0xC003), 0);  // the pen touches
  EXPECT_EQ(harness::ram(0xC004), 252);
  answers[{0, DeviceKind::TerebiOekaki, InputId::Trigger}] = 0;
  ram[0x10] = 0;  // select y
  harness::run_frames(1);
  EXPECT_EQ(harness::ram(0xC003), 1);
  EXPECT_EQ(harness::ram(0xC004), y);
}

// Plugged in or out between frames, the windows open and shut over pages
// the running program already reads.
TEST_F(ControllerPorts, TabletPluggedInWhileRunning) {
  start(Console::Sms, Region::Usa, DeviceKind::Joypad);
  // With a joypad the reads of 0x8000 and 0xA000 return the cartridge markers.
  harness::run_frames(1);
  EXPECT_EQ(harness::ram(0xC003), kRomAt8000);
  EXPECT_EQ(harness::ram(0xC004), kRomAtA000);
  Emulator::set_port_device(0, DeviceKind::TerebiOekaki);
  answers[{0, DeviceKind::TerebiOekaki, InputId::Trigger}] = 1;
  Emulator::memory_data(MemoryKind::WorkRam)[0x10] = 1;  // select x
  harness::run_frames(1);
  EXPECT_EQ(harness::ram(0xC003), 0);  // the pen touches
  EXPECT_EQ(harness::ram(0xC004), ports().tablet.x);
  // Unplugging the tablet shuts the windows again, so the markers come back.
  Emulator::set_port_device(0, DeviceKind::Joypad);
  harness::run_frames(1);
  EXPECT_EQ(harness::ram(0xC003), kRomAt8000);
  EXPECT_EQ(harness::ram(0xC004), kRomAtA000);
}

// The tablet's windows would hide the cartridge's own bytes: they open only
// where a tablet can be attached.
TEST_F(ControllerPorts, TabletWindowsStayShutElsewhere) {
  // In each row the tablet is somewhere other than port 0 of a Master System, so bus.tablet_active
  // stays false and the cartridge bytes show through.
  const struct {
    const char* name;
    Console console;
    int port0, port1;
  } rows[] = {
      {"Game Gear with a tablet on port 0", Console::GameGear, DeviceKind::TerebiOekaki, DeviceKind::None},
      {"SG-1000 with a tablet on port 0", Console::Sg1000, DeviceKind::TerebiOekaki, DeviceKind::None},
      {"Master System with a tablet on port 1", Console::Sms, DeviceKind::Joypad, DeviceKind::TerebiOekaki},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    start(row.console, Region::Usa, row.port0, row.port1);
    answers[{0, DeviceKind::TerebiOekaki, InputId::Trigger}] = 1;
    EXPECT_FALSE(unit().bus.tablet_active);
    harness::run_frames(1);
    if (row.console != Console::Sg1000) {  // SG-1000 RAM is 1 KiB: 0xC003 and 0xC004 are there too
      EXPECT_EQ(harness::ram(0xC003), kRomAt8000);
      EXPECT_EQ(harness::ram(0xC004), kRomAtA000);
    }
    Emulator::unload();
  }
}

TEST_F(ControllerPorts, Crosshairs) {
  start(Console::Sms, Region::Usa, DeviceKind::Lightgun, DeviceKind::Lightgun);
  // The frame has one row more than the 243 that are drawn; its last row catches any drawing past
  // the end.
  constexpr int kWidth = Controllers::kFrameWidth, kRows = 243;
  constexpr std::uint16_t kBlank = 0x3F;
  std::vector<std::uint16_t> frame(kWidth * (kRows + 1), kBlank);
  const auto at = [&](int x, int y) { return frame[y * kWidth + x]; };

  ports().phasers[0] = {100, 50, false};
  ports().phasers[1] = {3, 5, false};  // clipped at column 0 and above line 1
  EXPECT_TRUE(ports().draw_crosshairs(frame.data(), kRows));
  EXPECT_EQ(at(100, 50), kBlank);  // the centre is left alone
  for (int d = 1; d <= 7; ++d) {
    EXPECT_EQ(at(100 - d, 50), 50);
    EXPECT_EQ(at(100 + d, 50), 50);
    EXPECT_EQ(at(100, 50 - d), 50);
    EXPECT_EQ(at(100, 50 + d), 50);
  }
  // Outline rows sit one line above and below the horizontal bar, and outline columns one dot
  // beside the vertical bar.
  EXPECT_EQ(at(93, 49), 0);  // the rows beside the bar
  EXPECT_EQ(at(107, 51), 0);
  EXPECT_EQ(at(99, 49), 0);
  EXPECT_EQ(at(99, 43), 0);  // the columns beside the bar
  EXPECT_EQ(at(101, 57), 0);
  EXPECT_EQ(at(98, 45), kBlank);
  EXPECT_EQ(at(92, 50), kBlank);
  EXPECT_EQ(at(100, 58), kBlank);

  EXPECT_EQ(at(0, 5), 40);               // port 1's colour, from column 0
  EXPECT_EQ(at(3, 1), 40);               // line 1 is drawn
  EXPECT_EQ(at(3, 0), kBlank);           // line 0 is not
  EXPECT_EQ(at(kWidth - 1, 4), kBlank);  // nothing wrapped round from the left

  // An aim off screen still draws what falls inside the frame.
  std::fill(frame.begin(), frame.end(), kBlank);
  // 290 - 7 = 283 puts the left arm's end inside the 284-dot-wide visible span on the last line,
  // 242, so parts still show although the aim is off screen.
  ports().phasers[0] = {290, 242, true};
  ports().phasers[1] = {100, -10, true};
  EXPECT_TRUE(ports().draw_crosshairs(frame.data(), kRows));
  EXPECT_EQ(at(283, 242), 50);
  EXPECT_EQ(at(283, 241), 0);
  EXPECT_EQ(frame[kRows * kWidth], kBlank);  // nothing below the frame
  // Both aims are 10 lines above the frame; even the lower arm ends at -3. Nothing lands inside
  // the frame, and the call returns false.
  ports().phasers[0] = {100, -10, true};
  std::fill(frame.begin(), frame.end(), kBlank);
  EXPECT_FALSE(ports().draw_crosshairs(frame.data(), kRows));
}

// A paddle on either port turns per-dot work on, while joypads and a tablet leave it off. The
// tablet windows open only when the tablet is on port 0. A lightgun set on port 2 does not turn
// per-dot work on.
TEST_F(ControllerPorts, NoPerDotWorkWithJoypads) {
  start(Console::Sms, Region::Usa, DeviceKind::Joypad, DeviceKind::Joypad);
  EXPECT_FALSE(ports().per_dot);
  Emulator::set_port_device(1, DeviceKind::Paddle);
  EXPECT_TRUE(ports().per_dot);
  Emulator::set_port_device(1, DeviceKind::TerebiOekaki);
  EXPECT_FALSE(ports().per_dot);
  EXPECT_FALSE(unit().bus.tablet_active);
  Emulator::set_port_device(0, DeviceKind::TerebiOekaki);
  EXPECT_TRUE(unit().bus.tablet_active);
  Emulator::set_port_device(2, DeviceKind::Lightgun);
  EXPECT_FALSE(ports().per_dot);
}

}  // namespace
