// driver_demo [seconds]: opens a small window, plays a 440 Hz tone paced by
// the sound driver and prints every input that reads non-zero, one line per
// change. A left click in the window captures the mouse, Escape lets it go,
// Q (or the time limit) ends the demo.
#include "host/dinput.h"
#include "host/dsound.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

constexpr unsigned kRate = 44100;
// 735 samples, so events and input are handled 60 times per second of audio.
constexpr unsigned kFramesPerPoll = kRate / 60;

std::string describe(DInput& input, int code, int value) {
  // Codes below 256 are keys; below Controllers come the mouse axes, wheel and buttons, the
  // buttons numbered from MouseButtons.
  if (code < 256) return "Keyboard " + input.key_name(static_cast<InputCode>(code));
  if (code == HostInput::MouseX) return "Mouse X " + std::to_string(value);
  if (code == HostInput::MouseY) return "Mouse Y " + std::to_string(value);
  if (code == HostInput::MouseWheel) return "Mouse wheel " + std::to_string(value);
  if (code < HostInput::Controllers) return "Mouse button " + std::to_string(code - HostInput::MouseButtons + 1);
  // Each controller owns ControllerCodes codes: n picks the controller and k the code within it.
  const int n = (code - HostInput::Controllers) / HostInput::ControllerCodes;
  const int k = (code - HostInput::Controllers) % HostInput::ControllerCodes;
  std::string what;
  if (k < ControllerInput::Axes) {
    static const char* dirs[] = {"Up", "Right", "Down", "Left"};
    // Four codes per hat, e.g. k = 6 is hat1: Down.
    what = "hat" + std::to_string(k / 4) + ": " + dirs[k % 4];
  } else if (k < ControllerInput::Buttons) {
    static const char* axes[] = {"X-Axis", "Y-Axis", "Z-Axis", "X-Axis rot", "Y-Axis rot", "Z-Axis rot"};
    what = std::string(axes[k - ControllerInput::Axes]) + " " + std::to_string(value);
  } else {
    what = "Button: " + std::to_string(k - ControllerInput::Buttons + 1);
  }
  return input.joystick_name(static_cast<unsigned>(n)) + " " + what;
}

// Axes of controllers at rest sit near 0 but rarely on it.
bool worth_printing(int code, int value) {
  // k only means something for controller codes; the range check below keeps it from being used
  // for others.
  const int k = (code - HostInput::Controllers) % HostInput::ControllerCodes;
  if (code >= HostInput::Controllers && k >= ControllerInput::Axes && k < ControllerInput::Buttons)
    return std::abs(value) > 8000;
  return value != 0;
}

}  // namespace

int main(int argc, char** argv) {
  // No argument, or 0, a negative or an unparsable value, runs until Q.
  const double seconds = argc > 1 ? std::atof(argv[1]) : 0;
  Display* x = XOpenDisplay(nullptr);
  if (!x) {
    std::fprintf(stderr, "driver_demo: no X display\n");
    return 1;
  }
  const Window window = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 320, 240, 0, 0, 0x203040);
  XStoreName(x, window, "Vantrel driver demo: click to capture the mouse, Esc to release, Q to quit");
  XSelectInput(x, window, ButtonPressMask | KeyPressMask);
  XMapWindow(x, window);
  // Waits until the server has handled the window requests before the drivers are given the
  // window.
  XSync(x, False);

  DSound sound;
  DInput input;
  try {
    sound.set_volume(60);
    sound.create(window, 100, 0);
    input.create(window);
  } catch (const char* key) {
    std::fprintf(stderr, "driver_demo: %s\n", key);
    return 1;
  }
  // Stops at the first index whose name is <unknown>, at most 16.
  for (unsigned n = 0; n < 16 && input.joystick_name(n) != "<unknown>"; ++n)
    std::printf("controller %u: %s\n", n, input.joystick_name(n).c_str());
  std::printf("playing 440 Hz at 44,100 Hz; press Q to quit\n");
  std::fflush(stdout);

  std::vector<std::int16_t> state(HostInput::Count);
  std::string last;
  double phase = 0;
  // One pass per audio sample; there is no other wait in the loop.
  for (unsigned long frame = 0; seconds <= 0 || frame < seconds * kRate; ++frame) {
    phase += 440.0 / kRate;
    // The phase stays in [0, 1): it gains 440 / 44100, about 0.00998, per sample.
    phase -= std::floor(phase);
    const auto s = static_cast<std::int16_t>(6000 * std::sin(2 * std::numbers::pi * phase));
    // The same sample fills both 16-bit halves; the cast through uint16_t stops a negative
    // sample's sign bits from spilling into the high half.
    sound.write_sample(static_cast<std::uint32_t>(static_cast<std::uint16_t>(s)) << 16 | static_cast<std::uint16_t>(s));
    if (frame % kFramesPerPoll != 0) continue;

    while (XPending(x)) {
      XEvent event;
      XNextEvent(x, &event);
      if (event.type == ButtonPress && event.xbutton.button == Button1) input.capture_mouse();
      if (event.type == KeyPress && XLookupKeysym(&event.xkey, 0) == XK_Escape) input.release_mouse();
    }
    input.poll(state.data());
    std::string line;
    // Starts at 1, so code 0 is never shown.
    for (int code = 1; code < HostInput::Count; ++code)
      if (worth_printing(code, state[code])) line += (line.empty() ? "" : ", ") + describe(input, code, state[code]);
    if (input.mouse_captured()) line = "[mouse captured] " + line;
    // last is updated even for an empty line, so the same input pressed again after a quiet poll
    // prints again; the time is samples written over the rate.
    if (line != last && !line.empty()) std::printf("%.2f s: %s\n", static_cast<double>(frame) / kRate, line.c_str());
    last = line;
    std::fflush(stdout);
    if (state[0x10])  // Q
      break;
  }
  // Devices and sound are released before the window they were created with is destroyed.
  input.release_devices();
  sound.release();
  XDestroyWindow(x, window);
  XCloseDisplay(x);
  return 0;
}
