// Writes what the X display shows (the whole screen, or one window) to a PNG
// file, for looking at the program run under Xvfb.
//
//   vantrel_screenshot FILE.png [WINDOW-ID]
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

#include "devkit/screenshot/screenshot.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: vantrel_screenshot FILE.png [WINDOW-ID]\n");
    return 2;
  }
  VideoWindow window = 0;
  if (argc == 3) {
    window = std::strtoul(argv[2], nullptr, 0);
  } else if (Display* display = XOpenDisplay(nullptr)) {
    window = DefaultRootWindow(display);
    XCloseDisplay(display);
  }
  if (!window || !save_window_png(window, argv[1])) {
    std::fprintf(stderr, "vantrel_screenshot: nothing to read on the display\n");
    return 1;
  }
  return 0;
}
