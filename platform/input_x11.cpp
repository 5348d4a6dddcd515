#include "platform/input_x11.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

struct Trap {
  std::mutex lock;
  std::vector<Display*> displays;
  // The handlers found in place each time the trap had to be put back on
  // top (SDL puts back the one it found when its video ends), newest last.
  std::vector<XErrorHandler> previous;
};

// How many of the previous handlers this thread's error has been through:
// one of them may hand the error back to the trap.
thread_local std::size_t forwarded = 0;

// Never destroyed: a driver's static destructor may close its connection
// (and take its last errors) after this file's statics would be gone.
Trap& trap() {
  static Trap* const instance = new Trap;
  return *instance;
}

int on_error(Display* display, XErrorEvent* error) {
  Trap& t = trap();
  XErrorHandler previous = nullptr;
  {
    std::lock_guard<std::mutex> hold(t.lock);
    if (std::find(t.displays.begin(), t.displays.end(), display) != t.displays.end()) return 0;
    if (forwarded < t.previous.size()) previous = t.previous[t.previous.size() - 1 - forwarded];
  }
  if (!previous) return 0;
  ++forwarded;
  const int result = previous(display, error);
  --forwarded;
  return result;
}

}  // namespace

void trap_x_errors(_XDisplay* display) {
  if (!display) return;
  Trap& t = trap();
  const XErrorHandler current = XSetErrorHandler(on_error);  // Xlib's own lock, not under ours
  std::lock_guard<std::mutex> hold(t.lock);
  if (current != on_error) t.previous.push_back(current);
  if (std::find(t.displays.begin(), t.displays.end(), display) == t.displays.end()) t.displays.push_back(display);
}

void forget_x_errors(_XDisplay* display) {
  Trap& t = trap();
  std::lock_guard<std::mutex> hold(t.lock);
  t.displays.erase(std::remove(t.displays.begin(), t.displays.end(), display), t.displays.end());
}

_XDisplay* open_input_display() {
  Display* display = XOpenDisplay(nullptr);
  trap_x_errors(display);
  return display;
}

void close_input_display(_XDisplay* display) {
  if (!display) return;
  // Closing flushes the connection: its last errors are still ours.
  XCloseDisplay(display);
  forget_x_errors(display);
}
