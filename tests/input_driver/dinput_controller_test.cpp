// Game controllers through SDL's virtual joysticks.
#include "host/dinput.h"
#include "tests/input_driver/virtual_controller.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using State = std::vector<std::int16_t>;

// Each test starts with the joystick subsystem up and its own virtual controllers attached through
// attach. A test that closes a handle itself clears opened_ first, as
// ControllerThatWentAwayReadsZero does, or TearDown would close it a second time.
class DInputControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // When DISPLAY is unset the test is skipped, and its body does not run.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
  }
  void TearDown() override {
    // Handles are closed before any controller is detached. Each detach takes index 0 because the
    // virtual joysticks that remain move down one place.
    for (SDL_Joystick* j : opened_) SDL_JoystickClose(j);
    while (SDL_NumJoysticks() > 0) SDL_JoystickDetachVirtual(0);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  }

  // Attaches a virtual controller and keeps it open for setting its state.
  SDL_Joystick* attach(const std::string& name, int axes = 6, int buttons = 100, int hats = 4) {
    // The c_str passed on belongs to the copy kept in names_, not to the argument. Tests that
    // attach more than one controller reserve names_ first, so that a later push_back does not
    // reallocate the strings whose c_str earlier calls received.
    names_.push_back(name);
    SDL_Joystick* j = attach_virtual_controller(names_.back().c_str(), axes, buttons, hats);
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    // A null handle is still stored and returned.
    EXPECT_TRUE(j) << SDL_GetError();
    opened_.push_back(j);
    return j;
  }
  State poll(DInput& input) {
    // Every entry starts at 77, a value no entry should keep, so any entry that poll leaves
    // unwritten shows up in the comparisons.
    State s(HostInput::Count, 77);
    input.poll(s.data());
    return s;
  }
  // The hat directions of controller n that are set.
  static std::vector<int> held(const State& s, int n) {
    std::vector<int> on;
    // Controller n's first 16 codes are its hat directions, four to a hat: code 4*hat+d, with d
    // being 0 up, 1 right, 2 down and 3 left, as the hat cases below expect. Any nonzero entry
    // counts as held.
    for (int k = 0; k < 16; ++k)
      if (s[controller_code(n, k)]) on.push_back(k);
    return on;
  }

  std::vector<std::string> names_ = std::vector<std::string>();
  std::vector<SDL_Joystick*> opened_;
};

}  // namespace

// Each of the four hats on the second controller goes through all nine positions. A diagonal sets
// two directions: hat 2 at SDL_HAT_LEFTUP expects codes 8 and 11 (4*2+0 and 4*2+3). The first
// controller is never moved and reads none.
TEST_F(DInputControllerTest, HatDirectionsAndDiagonals) {
  // Reserved before the two attach calls, so Pad A's string does not move while Pad B's is added.
  names_.reserve(2);
  attach("Pad A");
  SDL_Joystick* pad = attach("Pad B");
  DInput input;
  input.create(0);
  struct Case {
    Uint8 hat;
    std::vector<int> dirs;
  };
  const Case cases[] = {
      {SDL_HAT_CENTERED, {}},     {SDL_HAT_UP, {0}},           {SDL_HAT_RIGHTUP, {0, 1}},
      {SDL_HAT_RIGHT, {1}},       {SDL_HAT_RIGHTDOWN, {1, 2}}, {SDL_HAT_DOWN, {2}},
      {SDL_HAT_LEFTDOWN, {2, 3}}, {SDL_HAT_LEFT, {3}},         {SDL_HAT_LEFTUP, {0, 3}},
  };
  for (int hat = 0; hat < 4; ++hat) {
    for (const Case& c : cases) {
      SDL_JoystickSetVirtualHat(pad, hat, c.hat);
      std::vector<int> want;
      for (int d : c.dirs) want.push_back(4 * hat + d);
      const State s = poll(input);
      EXPECT_EQ(held(s, 1), want) << "hat " << hat << " mask " << int(c.hat);
      EXPECT_EQ(held(s, 0), std::vector<int>{});
    }
    // Recentring before the next hat keeps one hat at a time off centre, so that held's expected
    // list covers only the hat under test.
    SDL_JoystickSetVirtualHat(pad, hat, SDL_HAT_CENTERED);
  }
}

// A direction needs the value past ±28,672. Position 0x0FFF is -28,673 and sets left on axis 0,
// while 0x1000 is -28,672 and sets nothing. The same two positions on axis 1 give up and down. The
// raw value is also stored at Axes+axis.
TEST_F(DInputControllerTest, AxisThresholdsOfTheMainStick) {
  SDL_Joystick* pad = attach("Stick");
  DInput input;
  input.create(0);
  // Positions as the input codes see them (0-65,535), moved by SDL's -32,768.
  struct Case {
    int axis, position;
    std::vector<int> dirs;
    std::int16_t reads;
  };
  const Case cases[] = {
      {0, 0x0FFF, {3}, -28673}, {0, 0x1000, {}, -28672}, {0, 0xF000, {1}, 28672}, {0, 0xEFFF, {}, 28671},
      {1, 0x0FFF, {0}, -28673}, {1, 0xF000, {2}, 28672}, {0, 32767, {}, -1},      {0, 32768, {}, 0},
      {0, 0, {3}, -32768},      {0, 65535, {1}, 32767},
  };
  for (const Case& c : cases) {
    // The shift is exact: position 0 reads -32768, 65535 reads 32767 and 32768 reads 0.
    SDL_JoystickSetVirtualAxis(pad, c.axis, static_cast<Sint16>(c.position - 32768));
    const State s = poll(input);
    EXPECT_EQ(held(s, 0), c.dirs) << "axis " << c.axis << " at " << c.position;
    EXPECT_EQ(s[controller_code(0, ControllerInput::Axes + c.axis)], c.reads);
    SDL_JoystickSetVirtualAxis(pad, c.axis, 0);
  }
  // Axes 2 to 5 are checked only for their raw value; no direction is expected from them.
  for (int axis = 2; axis < 6; ++axis) {
    SDL_JoystickSetVirtualAxis(pad, axis, -20000);
    EXPECT_EQ(poll(input)[controller_code(0, ControllerInput::Axes + axis)], -20000) << axis;
    SDL_JoystickSetVirtualAxis(pad, axis, 0);
  }
}

// A controller with no axes and no hats still gets all six axis entries written as 0, and no
// direction is held.
TEST_F(DInputControllerTest, MissingAxesReadCentred) {
  attach("Buttons only", 0, 4, 0);
  DInput input;
  input.create(0);
  const State s = poll(input);
  EXPECT_EQ(held(s, 0), std::vector<int>{});
  for (int axis = 0; axis < 6; ++axis) EXPECT_EQ(s[controller_code(0, ControllerInput::Axes + axis)], 0);
}

// Button b lands on code Buttons+b, and button 95 lands on 117, so a controller's codes end at its
// 96th button. Button 96 and above set nothing.
TEST_F(DInputControllerTest, ButtonNinetySixIsTheLast) {
  SDL_Joystick* pad = attach("Many buttons", 6, 100, 4);
  DInput input;
  input.create(0);
  SDL_JoystickSetVirtualButton(pad, 0, SDL_PRESSED);
  State s = poll(input);
  EXPECT_EQ(s[controller_code(0, ControllerInput::Buttons)], 1);
  SDL_JoystickSetVirtualButton(pad, 0, SDL_RELEASED);
  SDL_JoystickSetVirtualButton(pad, 95, SDL_PRESSED);
  s = poll(input);
  EXPECT_EQ(s[controller_code(0, 117)], 1);
  // With 118 codes per controller (16 hat directions, 6 axes, 96 buttons), 2154 - 118*15 = 384.
  // That is controller 0's last code, the same entry as controller_code(0, 117).
  EXPECT_EQ(s[controller_code(0, 117)], s[2154 - 118 * 15]);
  SDL_JoystickSetVirtualButton(pad, 95, SDL_RELEASED);
  SDL_JoystickSetVirtualButton(pad, 96, SDL_PRESSED);
  s = poll(input);
  // Button 95 has been released and button 96 has no code, so every controller entry reads 0.
  for (int code = HostInput::Controllers; code < HostInput::Count; ++code) ASSERT_EQ(s[code], 0) << code;
}

// Of seventeen attached controllers, the driver takes the first sixteen in index order. The
// seventeenth gets no codes at all.
TEST_F(DInputControllerTest, SeventeenAttachedSixteenTaken) {
  names_.reserve(17);
  std::vector<SDL_Joystick*> pads;
  for (int i = 0; i < 17; ++i) pads.push_back(attach("Pad " + std::to_string(i + 1)));
  DInput input;
  // Before create, no name is known and the name reads as an empty string.
  EXPECT_EQ(input.joystick_name(0), "");
  input.create(0);
  for (unsigned n = 0; n < 16; ++n) EXPECT_EQ(input.joystick_name(n), "Pad " + std::to_string(n + 1));
  // The last one's button lands nowhere; the sixteenth's on the last code.
  SDL_JoystickSetVirtualButton(pads[16], 0, SDL_PRESSED);
  State s = poll(input);
  for (int code = 0; code < HostInput::Count; ++code) ASSERT_EQ(s[code], 0) << code;
  SDL_JoystickSetVirtualButton(pads[15], 95, SDL_PRESSED);
  s = poll(input);
  // Pad 16's button 95 is controller 15's code 117, the very last entry, Count - 1.
  EXPECT_EQ(s[HostInput::Count - 1], 1);

  input.release_devices();
  // After release_devices, all sixteen slots read "<unknown>", unlike the empty name before
  // create.
  for (unsigned n = 0; n < 16; ++n) EXPECT_EQ(input.joystick_name(n), "<unknown>");
}

// A controller detached after create reads zero on every controller code, while the driver keeps
// the name it found at create.
TEST_F(DInputControllerTest, ControllerThatWentAwayReadsZero) {
  SDL_Joystick* pad = attach("Unplugged");
  DInput input;
  input.create(0);
  SDL_JoystickSetVirtualButton(pad, 3, SDL_PRESSED);
  ASSERT_EQ(poll(input)[controller_code(0, ControllerInput::Buttons + 3)], 1);
  SDL_JoystickClose(pad);
  // Cleared so that TearDown does not close the same handle again.
  opened_.clear();
  SDL_JoystickDetachVirtual(0);
  const State s = poll(input);
  for (int code = HostInput::Controllers; code < HostInput::Count; ++code) ASSERT_EQ(s[code], 0) << code;
  EXPECT_EQ(input.joystick_name(0), "Unplugged");
}
