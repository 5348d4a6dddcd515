// A running cartridge through the host: the port settings reach the core's
// controller ports (a frame asks for the devices the settings name), and
// start-up registers the callbacks that carry a frame.
#include <fstream>
#include <iterator>
#include <set>
#include <utility>

#include "core/codes.h"
#include "core/emulator.h"
#include "frontend/settings/settings.h"
#include "tests/frontend/emulation/host_fixture.h"

namespace {

std::set<std::pair<int, int>> asked;  // (port, device) pairs of one frame

std::int16_t record_question(int port, int device, int) {
  asked.insert({port, device});
  return 0;
}

class CartridgeTest : public HostTest {
 protected:
  CartridgeTest() {
    std::ifstream in(VANTREL_TESTROMS "/sms/HelloWorld.sms", std::ios::binary);
    rom.assign(std::istreambuf_iterator<char>(in), {});
    Emulator::load_sms(rom.data(), static_cast<std::uint32_t>(rom.size()));
    Emulator::power();
    Emulator::set_input_callback(record_question);
  }
  ~CartridgeTest() override {
    Emulator::unload();
    Emulator::set_input_callback(nullptr);
  }
  std::set<std::pair<int, int>> one_frame() {
    asked.clear();
    Emulator::run_frame();
    return asked;
  }
  std::vector<std::uint8_t> rom;
};

TEST_F(CartridgeTest, CoreAsksForTheDevicesThePortSettingsName) {
  ASSERT_FALSE(rom.empty());
  // Analog devices are asked for their axes once at every frame's start.
  Settings::set_int(setting::sms_port_1, DeviceKind::Paddle);
  Settings::set_int(setting::sms_port_2, DeviceKind::SportsPad);
  host->apply_ports();
  auto questions = one_frame();
  EXPECT_TRUE(questions.count({0, DeviceKind::Paddle}));
  EXPECT_TRUE(questions.count({1, DeviceKind::SportsPad}));
  Settings::set_int(setting::sms_port_1, DeviceKind::Joypad);
  Settings::set_int(setting::sms_port_2, DeviceKind::None);
  host->apply_ports();
  questions = one_frame();
  EXPECT_FALSE(questions.count({0, DeviceKind::Paddle}));
  EXPECT_FALSE(questions.count({1, DeviceKind::SportsPad}));
}

// The video chip hands its picture over wherever the game makes it catch
// up; presented at once, pictures followed that unevenness. Each is presented
// once its frame's emulation, and so all of the frame's sound, is done.
TEST_F(CartridgeTest, PicturesArePresentedWhenTheirFrameEnds) {
  host->init();
  screen(0).sound_frames = &sound(0).frames;
  std::vector<std::size_t> at_frame_end;
  for (int f = 0; f < 30; ++f) {
    host->run_frame();
    at_frame_end.push_back(sound(0).frames.size());
  }
  EXPECT_EQ(screen(0).sound_at_present, at_frame_end);
}

}  // namespace

namespace {

TEST_F(CartridgeTest, StartUpRegistersTheCallbacksThatCarryAFrame) {
  host->init();
  Emulator::run_frame();
  EXPECT_EQ(fakes.log.count("input.poll"), 1);
  EXPECT_EQ(screen(0).presents, 1);
  EXPECT_EQ(screen(0).locked_width, 284);
  EXPECT_NEAR(double(sound(0).frames.size()), 44100 / 59.92, 10);
  EXPECT_TRUE(sound(1).frames.empty());
}

}  // namespace
