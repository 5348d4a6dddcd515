// Capturing bindings from real devices: synthetic keys on the test display
// and an SDL virtual controller, read through the input driver.
#include "core/codes.h"
#include "frontend/emulation/input_host.h"
#include "frontend/emulation/input_manager.h"
#include "host/dinput.h"
#include "platform/input_keyboard.h"
#include "scripted_input_host.h"
#include "tests/input_driver/virtual_controller.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

// Last: Xlib's macros (None, Bool) would clash with the names above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

// What the emulation host answers for the bindings, straight from the driver.
struct DriverInputHost : InputHost {
  // Passes every query straight to the driver it refers to; the host does not own the driver, and
  // the fixture declares driver_ before host_ so the driver exists first.
  explicit DriverInputHost(DInput& d) : driver(d) {}
  void poll_host_input(std::int16_t* state) override { driver.poll(state); }
  bool mouse_captured() override { return driver.mouse_captured(); }
  std::string key_name(InputCode code) override { return driver.key_name(code); }
  std::string joystick_name(unsigned n) override { return driver.joystick_name(n); }
  DInput& driver;
};

class CaptureX11Test : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without a display x_ stays null, which makes TearDown return at once.
    if (!std::getenv("DISPLAY") || !(x_ = XOpenDisplay(nullptr))) GTEST_SKIP() << "no X display";
    int event, error, major, minor;
    if (!XTestQueryExtension(x_, &event, &error, &major, &minor)) GTEST_SKIP() << "no XTest";
    ConfigFile::register_settings();
    // The joystick subsystem must be up before a virtual controller can be attached and opened.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    pad_ = attach_virtual_controller("Capture Pad", 6, 16, 1);
    ASSERT_TRUE(pad_) << SDL_GetError();
    // A real mapped window, synced to the server, for the driver to read keys through.
    window_ = XCreateSimpleWindow(x_, DefaultRootWindow(x_), 0, 0, 320, 240, 0, 0, 0);
    XMapWindow(x_, window_);
    XSync(x_, False);
    driver_.create(window_);
    input_ = std::make_unique<InputManager>(host_);
    // Every device starts with no bindings, so each capture fills an empty slot.
    for (InputManager::Device* d : input_->devices()) input_->clear_bindings(*d);
  }
  void TearDown() override {
    if (!x_) return;
    if (pad_) SDL_JoystickClose(pad_);
    while (SDL_NumJoysticks() > 0) SDL_JoystickDetachVirtual(0);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    XDestroyWindow(x_, window_);
    XCloseDisplay(x_);
  }

  void key(KeySym sym, bool down) {
    // XSync pushes the fake event to the server before the test goes on to a capture step.
    XTestFakeKeyEvent(x_, XKeysymToKeycode(x_, sym), down, CurrentTime);
    XSync(x_, False);
  }
  InputManager::Binding& binding(int device, int index) { return *input_->devices()[device]->bindings()[index]; }
  // Idle ticks until the capture takes a code (a few at most).
  bool captured() {
    // Five steps at most; false means the capture took nothing.
    for (int tick = 0; tick < 5; ++tick)
      if (input_->capture_step()) return true;
    return false;
  }

  Display* x_ = nullptr;
  Window window_ = 0;
  SDL_Joystick* pad_ = nullptr;
  DInput driver_;
  DriverInputHost host_{driver_};
  std::unique_ptr<InputManager> input_;
};

TEST_F(CaptureX11Test, AKeyPressBindsItsScanCode) {
  InputManager::Binding& up = binding(0, InputId::Up);
  key(XK_a, true);  // held before the capture starts: no press
  input_->start_capture(up);
  EXPECT_FALSE(input_->capture_step());
  key(XK_a, false);
  EXPECT_FALSE(input_->capture_step());  // a release never counts
  key(XK_Right, true);
  ASSERT_TRUE(captured());
  key(XK_Right, false);
  EXPECT_EQ(up.setting()->value, 0xCD);  // the extended scan code of Right
  EXPECT_EQ(up.text(), "Up|Keyboard|" + driver_.key_name(0xCD));
  EXPECT_NE(driver_.key_name(0xCD), "");
}

TEST_F(CaptureX11Test, AControllerStickBindsItsHatForAButtonAndItsAxisForAnAxis) {
  InputManager::Binding& right = binding(0, InputId::Right);
  input_->start_capture(right);
  // Full deflection right on axis 0, captured for a button binding, is taken as the hat direction
  // Right.
  SDL_JoystickSetVirtualAxis(pad_, 0, 32767);
  ASSERT_TRUE(captured());
  EXPECT_EQ(right.setting()->value, controller_code(0, ControllerInput::Hats + 1));
  EXPECT_EQ(right.text(), "Right|Capture Pad|hat0: Right");
  SDL_JoystickSetVirtualAxis(pad_, 0, 0);

  InputManager::Binding& x_axis = binding(2, 0);  // the first light phaser's X
  input_->start_capture(x_axis);
  // Captured for an axis binding, the same stick's full left is taken as the axis itself rather
  // than a hat.
  SDL_JoystickSetVirtualAxis(pad_, 0, -32768);
  ASSERT_TRUE(captured());
  EXPECT_EQ(x_axis.setting()->value, controller_code(0, ControllerInput::Axes));
  EXPECT_EQ(x_axis.text(), "X-Axis|Capture Pad|X-Axis");
  // The state reflects the stick only after a poll and then update_values; at -32768 the phaser's
  // X reads -8.
  input_->poll();
  input_->update_values();
  EXPECT_EQ(input_->input_state(0, DeviceKind::Lightgun, InputId::XAxis), -8);
  SDL_JoystickSetVirtualAxis(pad_, 0, 0);

  InputManager::Binding& b = binding(1, InputId::B);
  input_->start_capture(b);
  // Button index 4 is shown one-based, as Button: 5.
  SDL_JoystickSetVirtualButton(pad_, 4, 1);
  ASSERT_TRUE(captured());
  EXPECT_EQ(b.setting()->value, controller_code(0, ControllerInput::Buttons + 4));
  EXPECT_EQ(b.text(), "B|Capture Pad|Button: 5");
}

}  // namespace
