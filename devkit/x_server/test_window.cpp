/*
 * Gives tests X windows on one shared display connection and a way to read back their pixels. The
 * constructor and resize each block until the server reports the change, and read_window syncs
 * first, so what a test reads follows every earlier request.
 */
#include "devkit/x_server/test_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// Opened at first use, once the private server's DISPLAY is set; the process
// ends with it.
Display* test_display() {
  // Initialised on the first call only; later calls return the same connection.
  static Display* display = XOpenDisplay(nullptr);
  return display;
}

}  // namespace

TestWindow::TestWindow(int x, int y, int width, int height) : width_(width), height_(height) {
  Display* display = test_display();
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = 0x808080;
  attributes.event_mask = StructureNotifyMask;
  id_ = XCreateWindow(display, DefaultRootWindow(display), x, y, unsigned(width), unsigned(height), 0, CopyFromParent,
                      InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
  XMapRaised(display, id_);
  XEvent event;
  // XWindowEvent takes only this window's structure events, so other windows' events stay queued.
  do XWindowEvent(display, id_, StructureNotifyMask, &event);
  while (event.type != MapNotify);
  XSync(display, False);
}

TestWindow::~TestWindow() {
  XDestroyWindow(test_display(), id_);
  XSync(test_display(), False);
}

void TestWindow::resize(int width, int height) {
  Display* display = test_display();
  XResizeWindow(display, id_, unsigned(width), unsigned(height));
  XEvent event;
  do XWindowEvent(display, id_, StructureNotifyMask, &event);
  while (event.type != ConfigureNotify || event.xconfigure.width != width || event.xconfigure.height != height);
  width_ = width;
  height_ = height;
}

WindowPixels read_window(VideoWindow window, int width, int height) {
  Display* display = test_display();
  XSync(display, False);
  WindowPixels pixels;
  XImage* image = XGetImage(display, window, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
  if (!image) return pixels;
  pixels.width = width;
  pixels.height = height;
  pixels.rgb.resize(size_t(width) * size_t(height));
  for (int y = 0; y < height; ++y) {
    uint32_t* row = &pixels.rgb[size_t(y) * size_t(width)];
    // Rows of a 32-bit little-endian image are read directly, with bytes_per_line as the stride;
    // other layouts go through XGetPixel. Both keep only the low 24 bits.
    if (image->bits_per_pixel == 32 && image->byte_order == LSBFirst) {
      const auto* data = reinterpret_cast<const uint32_t*>(image->data + size_t(y) * size_t(image->bytes_per_line));
      for (int x = 0; x < width; ++x) row[x] = data[x] & 0xFFFFFF;
    } else {
      for (int x = 0; x < width; ++x) row[x] = uint32_t(XGetPixel(image, x, y)) & 0xFFFFFF;
    }
  }
  XDestroyImage(image);
  return pixels;
}
