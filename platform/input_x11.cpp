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
  // The connections opened here, and those of them whose server went away.
  std::vector<Display*> own, lost;
  // The I/O error handler found in place (the toolkit's), for the others.
  XIOErrorHandler previous_io = nullptr;
};

bool has(const std::vector<Display*>& displays, Display* display) {
  return std::find(displays.begin(), displays.end(), display) != displays.end();
}

void drop(std::vector<Display*>& displays, Display* display) {
  displays.erase(std::remove(displays.begin(), displays.end(), display), displays.end());
}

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
    if (has(t.displays, display)) return 0;
    if (forwarded < t.previous.size()) previous = t.previous[t.previous.size() - 1 - forwarded];
  }
  if (!previous) return 0;
  ++forwarded;
  const int result = previous(display, error);
  --forwarded;
  return result;
}

// Xlib's word that the server is gone: quiet for an own connection (its exit
// handler follows), the toolkit's way for any other.
int on_io_error(Display* display) {
  Trap& t = trap();
  XIOErrorHandler previous = nullptr;
  {
    std::lock_guard<std::mutex> hold(t.lock);
    if (has(t.own, display)) return 0;
    previous = t.previous_io;
  }
  return previous ? previous(display) : 0;
}

// On top of the handler in place, which is kept for the others.
void put_io_handler_on_top(Trap& t) {
  const XIOErrorHandler current = XSetIOErrorHandler(on_io_error);
  std::lock_guard<std::mutex> hold(t.lock);
  if (current != on_io_error) t.previous_io = current;
}

// In place of exit(): the connection is dead from now on, and the thread
// that met it goes on. Xlib locks the connection for that thread before the
// exit it expects; let go, or any other thread's next call on it (the grab's
// connection closed on the main thread) would wait for ever.
void on_lost(Display* display, void*) {
  XUnlockDisplay(display);
  Trap& t = trap();
  std::lock_guard<std::mutex> hold(t.lock);
  if (!has(t.lost, display)) t.lost.push_back(display);
}

}  // namespace

void trap_x_errors(_XDisplay* display) {
  if (!display) return;
  Trap& t = trap();
  const XErrorHandler current = XSetErrorHandler(on_error);  // Xlib's own lock, not under ours
  std::lock_guard<std::mutex> hold(t.lock);
  if (current != on_error) t.previous.push_back(current);
  if (!has(t.displays, display)) t.displays.push_back(display);
}

void forget_x_errors(_XDisplay* display) {
  Trap& t = trap();
  std::lock_guard<std::mutex> hold(t.lock);
  drop(t.displays, display);
}

_XDisplay* open_input_display() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return nullptr;
  trap_x_errors(display);
  Trap& t = trap();
  put_io_handler_on_top(t);
  XSetIOErrorExitHandler(display, on_lost, nullptr);
  std::lock_guard<std::mutex> hold(t.lock);
  t.own.push_back(display);
  return display;
}

void close_input_display(_XDisplay* display) {
  if (!display) return;
  // Closing flushes the connection: its last errors are still ours.
  XCloseDisplay(display);
  forget_x_errors(display);
  Trap& t = trap();
  std::lock_guard<std::mutex> hold(t.lock);
  drop(t.own, display);
  drop(t.lost, display);
}

bool input_display_lost(_XDisplay* display) {
  Trap& t = trap();
  std::lock_guard<std::mutex> hold(t.lock);
  return has(t.lost, display);
}
