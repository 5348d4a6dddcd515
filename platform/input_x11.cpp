#include "platform/input_x11.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

std::mutex displays_lock;
std::vector<Display*> displays;
XErrorHandler previous_handler = nullptr;
bool handler_installed = false;

int on_error(Display* display, XErrorEvent* error) {
  {
    std::lock_guard<std::mutex> hold(displays_lock);
    if (std::find(displays.begin(), displays.end(), display) != displays.end()) return 0;
  }
  return previous_handler ? previous_handler(display, error) : 0;
}

}  // namespace

_XDisplay* open_input_display() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return nullptr;
  std::lock_guard<std::mutex> hold(displays_lock);
  if (!handler_installed) {
    previous_handler = XSetErrorHandler(on_error);
    handler_installed = true;
  }
  displays.push_back(display);
  return display;
}

void close_input_display(_XDisplay* display) {
  if (!display) return;
  // Closing flushes the connection: its last errors are still ours.
  XCloseDisplay(display);
  std::lock_guard<std::mutex> hold(displays_lock);
  displays.erase(std::remove(displays.begin(), displays.end(), display), displays.end());
}
