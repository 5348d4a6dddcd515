// Keyboard and mouse under the test display, driven by synthetic events.
#include "host/dinput.h"
#include "platform/input_keyboard.h"
#include "tests/support/event_bound.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

// Last: Xlib's macros (None, Bool) would clash with the names above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

using State = std::vector<std::int16_t>;

// An X server whose last client leaves starts over (a third of a second):
// one connection held for the whole program keeps it up between tests.
class KeepServerUp : public ::testing::Environment {
 public:
  // The connection is opened only when DISPLAY is set, and it is held unused until TearDown closes
  // it.
  void SetUp() override { display_ = std::getenv("DISPLAY") ? XOpenDisplay(nullptr) : nullptr; }
  void TearDown() override {
    if (display_) XCloseDisplay(display_);
  }

 private:
  Display* display_ = nullptr;
};
// Registering at namespace scope makes gtest run SetUp before the first test and TearDown after
// the last. gtest takes ownership of the environment object.
const auto* const keep_server_up = ::testing::AddGlobalTestEnvironment(new KeepServerUp);

// Each test gets its own connection and two mapped windows side by side. main_ goes to the driver.
// other_ takes the focus when the driver's window must lose it, and it is also the window used to
// probe whether the pointer is grabbed.
class DInputX11Test : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skips when DISPLAY is unset or cannot be opened. x_ is then null, which TearDown checks
    // before touching anything.
    if (!std::getenv("DISPLAY") || !(x_ = XOpenDisplay(nullptr))) GTEST_SKIP() << "no X display";
    int event, error, major, minor;
    if (!XTestQueryExtension(x_, &event, &error, &major, &minor)) GTEST_SKIP() << "no XTest";
    main_ = make_window(0, 0);
    other_ = make_window(400, 0);
    // XSync waits until the server has handled the create and map requests, before the test
    // starts.
    XSync(x_, False);
  }
  void TearDown() override {
    if (!x_) return;
    XDestroyWindow(x_, main_);
    XDestroyWindow(x_, other_);
    XCloseDisplay(x_);
  }

  Window make_window(int x, int y) {
    const Window w = XCreateSimpleWindow(x_, DefaultRootWindow(x_), x, y, 320, 240, 0, 0, 0);
    XMapWindow(x_, w);
    return w;
  }
  void focus(Window w) {
    XSetInputFocus(x_, w, RevertToPointerRoot, CurrentTime);
    XSync(x_, False);
  }
  void key(unsigned keycode, bool down) {
    // Each fake event is followed by XSync, so the server has handled it before the test polls.
    XTestFakeKeyEvent(x_, keycode, down, CurrentTime);
    XSync(x_, False);
  }
  void click(unsigned button, bool down) {
    XTestFakeButtonEvent(x_, button, down, CurrentTime);
    XSync(x_, False);
  }
  void move(int dx, int dy) {
    XTestFakeRelativeMotionEvent(x_, dx, dy, CurrentTime);
    XSync(x_, False);
  }
  // Whether some other client holds the pointer.
  bool pointer_taken() {
    // Tries to grab the pointer for other_; AlreadyGrabbed means another client holds it. A
    // successful probe grab is released at once, so the probe never counts as taken itself.
    const int r =
        XGrabPointer(x_, other_, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    if (r == GrabSuccess) XUngrabPointer(x_, CurrentTime);
    XSync(x_, False);
    return r == AlreadyGrabbed;
  }
  State poll(DInput& input) {
    State s(HostInput::Count, 77);
    input.poll(s.data());
    return s;
  }
  static int keys_down(const State& s) {
    int n = 0;
    // Each key that is down reads 1, so the sum of the 256 key entries counts the keys down.
    for (int k = 0; k < 256; ++k) n += s[k];
    return n;
  }

  Display* x_ = nullptr;
  Window main_ = 0, other_ = 0;
};

}  // namespace

// Every X key code that has a scan code is pressed and released in turn while other_ has the
// focus. While the key is down, only its scan code reads 1; after release, nothing does.
TEST_F(DInputX11Test, EveryMappedKeyReadsDownThenUpWhileAnotherWindowHasTheFocus) {
  X11Keyboard keyboard;
  ASSERT_TRUE(keyboard.open());
  DInput input;
  input.create(main_);
  focus(other_);
  int mapped = 0;
  // X key codes start at 8. scan_code returns 0 for codes with no mapping, and those are skipped.
  for (unsigned keycode = 8; keycode < 256; ++keycode) {
    const unsigned scan = keyboard.scan_code(keycode);
    if (!scan) continue;
    ++mapped;
    key(keycode, true);
    const State down = poll(input);
    key(keycode, false);
    const State up = poll(input);
    EXPECT_EQ(down[scan], 1) << "key code " << keycode << " scan code " << scan;
    EXPECT_EQ(keys_down(down), 1) << "key code " << keycode;
    EXPECT_EQ(keys_down(up), 0) << "key code " << keycode;
  }
  // The whole PC keyboard and then some.
  EXPECT_GE(mapped, 105);
}

TEST_F(DInputX11Test, KeysLandOnTheirScanCodes) {
  X11Keyboard keyboard;
  ASSERT_TRUE(keyboard.open());
  struct Case {
    KeySym sym;
    unsigned scan;
  };
  // Some cases pair up by 0x80: Control_R reads 0x9D (0x1D+0x80) and KP_Enter reads 0x9C
  // (0x1C+0x80). Num_Lock is 0x45 while Pause is 0xC5.
  const Case cases[] = {
      {XK_Escape, 0x01},    {XK_1, 0x02},           {XK_a, 0x1E},        {XK_z, 0x2C},         {XK_Return, 0x1C},
      {XK_Control_L, 0x1D}, {XK_Shift_L, 0x2A},     {XK_space, 0x39},    {XK_F1, 0x3B},        {XK_F12, 0x58},
      {XK_Num_Lock, 0x45},  {XK_KP_Multiply, 0x37}, {XK_KP_Enter, 0x9C}, {XK_Control_R, 0x9D}, {XK_KP_Divide, 0xB5},
      {XK_Print, 0xB7},     {XK_Pause, 0xC5},       {XK_Home, 0xC7},     {XK_Up, 0xC8},        {XK_Right, 0xCD},
      {XK_Delete, 0xD3},    {XK_Super_L, 0xDB},     {XK_Menu, 0xDD},
  };
  for (const Case& c : cases) {
    // A keysym missing from the server's keymap gives key code 0, and the assertion then ends the
    // test.
    const unsigned keycode = XKeysymToKeycode(x_, c.sym);
    ASSERT_NE(keycode, 0u) << XKeysymToString(c.sym);
    EXPECT_EQ(keyboard.scan_code(keycode), c.scan) << XKeysymToString(c.sym);
  }
}

// Motion between polls is summed and reported once: 7+2 = 9 across and -3+1 = -2 down. The next
// poll, with no motion, reads 0.
TEST_F(DInputX11Test, RelativeMotionReadsOncePerPoll) {
  DInput input;
  input.create(main_);
  focus(other_);
  // This first poll throws away any motion from before the test.
  poll(input);
  move(7, -3);
  move(2, 1);
  State s = poll(input);
  EXPECT_EQ(s[HostInput::MouseX], 9);
  EXPECT_EQ(s[HostInput::MouseY], -2);
  s = poll(input);
  EXPECT_EQ(s[HostInput::MouseX], 0);
  EXPECT_EQ(s[HostInput::MouseY], 0);
}

TEST_F(DInputX11Test, ButtonsInTheirOrder) {
  DInput input;
  input.create(main_);
  focus(other_);
  // X buttons: 1 left, 2 middle, 3 right, 8 and 9 the side buttons.
  const std::pair<unsigned, int> buttons[] = {{1, 0}, {3, 1}, {2, 2}, {8, 3}, {9, 4}, {10, 5}};
  // X buttons 1, 3, 2, 8, 9 and 10 read as mouse buttons 0 to 5, so right comes second and middle
  // third. Each press sets only its own entry out of the eight.
  for (const auto& [x_button, index] : buttons) {
    click(x_button, true);
    State s = poll(input);
    for (int b = 0; b < 8; ++b) EXPECT_EQ(s[HostInput::MouseButtons + b], b == index) << "X button " << x_button;
    click(x_button, false);
    s = poll(input);
    EXPECT_EQ(s[HostInput::MouseButtons + index], 0) << "X button " << x_button;
  }
}

// Buttons 4 and 5 count wheel notches into MouseWheel, summed between polls: two clicks of 4 read
// 2, one click of 5 reads -1, and no clicks read 0.
TEST_F(DInputX11Test, WheelInWholeNotches) {
  DInput input;
  input.create(main_);
  poll(input);
  for (int i = 0; i < 2; ++i) {
    click(4, true);
    click(4, false);
  }
  State s = poll(input);
  EXPECT_EQ(s[HostInput::MouseWheel], 2);
  click(5, true);
  click(5, false);
  s = poll(input);
  EXPECT_EQ(s[HostInput::MouseWheel], -1);
  s = poll(input);
  EXPECT_EQ(s[HostInput::MouseWheel], 0);
  // The wheel is no button.
  for (int b = 0; b < 8; ++b) EXPECT_EQ(s[HostInput::MouseButtons + b], 0);
}

TEST_F(DInputX11Test, CaptureGrabsThePointerWhileTheWindowHasTheFocus) {
  DInput input;
  input.create(main_);
  focus(main_);
  // Capture is off after create, and no client holds the pointer.
  EXPECT_FALSE(input.mouse_captured());
  EXPECT_FALSE(pointer_taken());

  input.capture_mouse();
  EXPECT_TRUE(input.mouse_captured());
  EXPECT_TRUE(pointer_taken());
  // Polls once to clear motion before measuring.
  poll(input);
  move(5, 4);
  State s = poll(input);
  EXPECT_EQ(s[HostInput::MouseX], 5);
  EXPECT_EQ(s[HostInput::MouseY], 4);

  // Losing the focus lets go of the pointer at once, polled or not: the
  // driver's thread does it in its own time, up to the event bound.
  focus(other_);
  EXPECT_TRUE(await_event([&] { return !pointer_taken(); }));
  // mouse_captured keeps reporting the request even though the grab itself has been let go.
  EXPECT_TRUE(input.mouse_captured());
  move(3, 3);
  s = poll(input);
  EXPECT_EQ(s[HostInput::MouseX], 0) << "the mouse is the program's only while it has the focus";
  EXPECT_FALSE(pointer_taken());

  // Back in focus, the next poll takes the pointer again.
  focus(main_);
  move(1, 1);
  s = poll(input);
  EXPECT_EQ(s[HostInput::MouseX], 0) << "movement from before the grab is not reported";
  EXPECT_TRUE(pointer_taken());
  move(-6, 2);
  s = poll(input);
  EXPECT_EQ(s[HostInput::MouseX], -6);

  // release_mouse clears both the request and the grab.
  input.release_mouse();
  EXPECT_FALSE(input.mouse_captured());
  EXPECT_FALSE(pointer_taken());
  focus(other_);
  move(2, 0);
  s = poll(input);
  EXPECT_EQ(s[HostInput::MouseX], 2) << "shared again: read in the background";
}

// Capturing while other_ has the focus records the request but grabs nothing, and motion then
// reads 0.
TEST_F(DInputX11Test, CaptureWithoutTheFocusGrabsNothing) {
  DInput input;
  input.create(main_);
  focus(other_);
  input.capture_mouse();
  EXPECT_TRUE(input.mouse_captured());
  EXPECT_FALSE(pointer_taken());
  move(4, 4);
  EXPECT_EQ(poll(input)[HostInput::MouseX], 0);
  input.release_mouse();
}

TEST_F(DInputX11Test, RecreationReleasesACapturedMouse) {
  DInput input;
  input.create(main_);
  focus(main_);
  input.capture_mouse();
  ASSERT_TRUE(pointer_taken());
  // Calling create again, on another window, lets go of the earlier capture.
  input.create(other_);
  EXPECT_FALSE(input.mouse_captured());
  EXPECT_FALSE(pointer_taken());
}

// One poll overwrites every entry's 77, and entry 0 is written as 0.
TEST_F(DInputX11Test, EveryEntryIsWrittenAndCodeZeroStaysZero) {
  DInput input;
  input.create(main_);
  const State s = poll(input);
  for (int code = 0; code < HostInput::Count; ++code) ASSERT_NE(s[code], 77) << code;
  EXPECT_EQ(s[0], 0);
}

// With DISPLAY naming a display that has no server, create throws the bare const char*
// "din_error". The driver then polls zeros into every entry, and its names read "<unknown>".
TEST_F(DInputX11Test, NoInputServiceThrowsTheBareKey) {
  // Copied before setenv replaces the variable.
  const std::string display = std::getenv("DISPLAY");
  setenv("DISPLAY", ":4242", 1);
  DInput input;
  try {
    input.create(main_);
    ADD_FAILURE() << "created without an X server";
  } catch (const char* key) {
    EXPECT_STREQ(key, "din_error");
  }
  // DISPLAY is restored before the assertions below, any of which may end the test early.
  setenv("DISPLAY", display.c_str(), 1);
  // Nothing was left half made.
  State s(HostInput::Count, 77);
  input.poll(s.data());
  for (int code = 0; code < HostInput::Count; ++code) ASSERT_EQ(s[code], 0) << code;
  EXPECT_EQ(input.joystick_name(0), "<unknown>");
}
