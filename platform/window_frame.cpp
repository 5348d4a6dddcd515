/*
 * Learns a top-level window's frame size on a private X connection of its own. It selects property
 * changes on the window and reads _NET_FRAME_EXTENTS if the property is already set. Otherwise,
 * when the root's _NET_SUPPORTED lists _NET_REQUEST_FRAME_EXTENTS, it sends that request to the
 * root, waits until a deadline for the property to change, and reads it again. Opening and closing
 * its own connection keeps the event selection, and the events it consumes, off every other
 * connection.
 */
#include "platform/window_frame.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>

#include "platform/x_errors.h"

namespace {

// The announced frame: left, right, top, bottom.
std::optional<FrameExtents> read_extents(Display* display, Window window, Atom extents) {
  Atom type;
  int format;
  unsigned long count = 0, after;
  unsigned char* data = nullptr;
  std::optional<FrameExtents> frame;
  const bool read = without_x_errors(display, [&] {
    // Asks for 4 items from offset 0 (lengths count 32-bit units), without deleting the property
    // and accepting only CARDINAL; a property of another type, format or size leaves frame empty.
    return XGetWindowProperty(display, window, extents, 0, 4, False, XA_CARDINAL, &type, &format, &count, &after,
                              &data) == Success;
  });
  if (read && data && type == XA_CARDINAL && format == 32 && count == 4) {
    const auto* value = reinterpret_cast<const long*>(data);  // Xlib hands 32-bit items out as longs
    frame = FrameExtents{int(value[0]), int(value[1]), int(value[2]), int(value[3])};
  }
  // data is freed whenever Xlib set it, including when the checks above rejected its contents.
  if (data) XFree(data);
  return frame;
}

bool manager_takes_requests(Display* display, Atom request) {
  Atom type;
  int format;
  unsigned long count = 0, after;
  unsigned char* data = nullptr;
  const Atom supported = XInternAtom(display, "_NET_SUPPORTED", False);
  bool found = false;
  // The root's list of supported hints, up to 4096 atoms; when the property is absent or not
  // 32-bit, found stays false.
  if (XGetWindowProperty(display, DefaultRootWindow(display), supported, 0, 4096, False, XA_ATOM, &type, &format,
                         &count, &after, &data) == Success &&
      data && format == 32) {
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count && !found; ++i) found = atoms[i] == request;
  }
  if (data) XFree(data);
  return found;
}

// Waits for a change of `extents` on `window`, at most until `deadline`.
bool await_extents(Display* display, Window window, Atom extents, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      // Any other event on this private connection is of no use here and is dropped.
      if (event.type == PropertyNotify && event.xproperty.window == window && event.xproperty.atom == extents)
        return true;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    // Blocks until the server sends something or the time left runs out; the loop then drains what
    // came, so an unwanted event just loops again with less time.
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    poll(&connection, 1, int(left.count()));
  }
}

std::optional<FrameExtents> ask(Display* display, Window window, int wait_ms) {
  const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
  const Atom request = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
  // Selecting before the first read means a change landing between that read and the wait still
  // arrives as an event.
  if (!without_x_errors(display, [&] { return XSelectInput(display, window, PropertyChangeMask) != 0; }))
    return std::nullopt;
  if (auto known = read_extents(display, window, extents)) return known;
  if (!manager_takes_requests(display, request)) return std::nullopt;
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = window;
  message.xclient.message_type = request;
  message.xclient.format = 32;
  // Sent to the root with the substructure masks, where the window manager takes such requests;
  // its answer comes back as a property change on the window.
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureNotifyMask | SubstructureRedirectMask, &message);
  XFlush(display);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
  // A timeout gives nothing; otherwise the result is whatever read_extents now finds on the
  // window.
  if (!await_extents(display, window, extents, deadline)) return std::nullopt;
  return read_extents(display, window, extents);
}

}  // namespace

std::optional<FrameExtents> ask_frame_extents(VideoWindow window, int wait_ms) {
  if (window == 0) return std::nullopt;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return std::nullopt;
  std::optional<FrameExtents> frame = ask(display, window, wait_ms);
  XCloseDisplay(display);
  return frame;
}
