/*
 * Helpers that ask the X server directly about windows, and a Desktop that starts openbox on a
 * private server and waits until it has taken the screen. Each helper opens its own display
 * connection and closes it before returning, so none keeps state between calls. The Desktop
 * constructor polls until openbox announces itself, restarting it whenever it has ended, and the
 * destructor stops and reaps it.
 */
#include "tests/support/desktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "tests/support/event_bound.h"

bool window_manager_announced() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  // Found only when the root window carries exactly one window in the check property.
  bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format,
                                  &count, &after, &data) == Success &&
               count == 1;
  if (data) XFree(data);
  XCloseDisplay(display);
  return found;
}

std::pair<int, int> x_window_size(unsigned long window) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return {0, 0};
  XWindowAttributes attributes{};
  // On failure the zero-initialised attributes make the result {0, 0}.
  XGetWindowAttributes(display, window, &attributes);
  XCloseDisplay(display);
  return {attributes.width, attributes.height};
}

XFrame x_frame(unsigned long window) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return {};
  Window top = window, root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  while (XQueryTree(display, top, &root, &parent, &children, &count)) {
    if (children) XFree(children);
    // Climbing stops below the root, or when a query fails, leaving `top` at the last ancestor
    // reached.
    if (parent == root || parent == 0) break;
    top = parent;
  }
  XWindowAttributes attributes{};
  XFrame frame;
  if (XGetWindowAttributes(display, top, &attributes))
    frame = {attributes.x, attributes.y, attributes.width + 2 * attributes.border_width,
             attributes.height + 2 * attributes.border_width};
  XCloseDisplay(display);
  return frame;
}

bool x_framed(unsigned long window) {
  const auto [width, height] = x_window_size(window);
  const XFrame frame = x_frame(window);
  // An 800x600 window inside an 810x630 frame is framed; a frame no larger than the window is not.
  return width > 0 && frame.width * frame.height > width * height;
}

Desktop::Desktop(const char* screen) : server_(screen) {
  if (!server_.running()) return;
  // openbox takes the screen in its own time: up to the event bound. One
  // that ended at its start (a busy server now and then refuses a new
  // client) is started again.
  ready_ = await_event(
      [this] {
        // With manager_ still -1 the first poll starts openbox; a nonzero waitpid means the child
        // has ended and been reaped, so it is started again.
        if (manager_ > 0 && waitpid(manager_, nullptr, WNOHANG) == 0) return window_manager_announced();
        start_manager();
        return false;
      },
      std::chrono::milliseconds(25));
}

void Desktop::start_manager() {
  manager_ = fork();
  if (manager_ == 0) {
    int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, 1);
    dup2(quiet, 2);
    // Its output goes to /dev/null, and a failed exec ends the child with 127.
    execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
    _exit(127);
  }
}

Desktop::~Desktop() {
  if (manager_ <= 0) return;
  kill(manager_, SIGTERM);
  // Reaping the child keeps it from lingering as a zombie.
  waitpid(manager_, nullptr, 0);
}
