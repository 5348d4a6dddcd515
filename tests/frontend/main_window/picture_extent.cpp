// Where a picture lies on the X display: the bounding box of the pixels that
// are not black in a window (the whole screen by default), for the end-to-end
// run to check that a screen is drawn over all of its window.
//
//   picture_extent [WINDOW-ID]   prints "LEFT TOP WIDTH HEIGHT WINDOW-WIDTH WINDOW-HEIGHT"
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  Display* display = XOpenDisplay(nullptr);
  if (!display || argc > 2) {
    std::fprintf(stderr, "usage: picture_extent [WINDOW-ID] (on an X display)\n");
    return 2;
  }
  Window window = argc == 2 ? std::strtoul(argv[1], nullptr, 0) : DefaultRootWindow(display);
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, window, &attributes)) return 1;
  XImage* image =
      XGetImage(display, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes, ZPixmap);
  if (!image) return 1;
  int left = attributes.width, top = attributes.height, right = -1, bottom = -1;
  for (int y = 0; y < attributes.height; ++y)
    for (int x = 0; x < attributes.width; ++x)
      if (XGetPixel(image, x, y) & 0xFFFFFF) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  XDestroyImage(image);
  XCloseDisplay(display);
  if (right < 0) left = top = 0;
  std::printf("%d %d %d %d %d %d\n", left, top, right + 1 - left, bottom + 1 - top, attributes.width,
              attributes.height);
  return 0;
}
