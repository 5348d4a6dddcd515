// Where a top-level window lies with its window manager's frame, and the work
// area it must lie in, for the start-up test to check that the first window
// is placed with its frame on the screen.
//
//   frame_extent WINDOW-ID   prints "LEFT TOP RIGHT BOTTOM WORK-LEFT WORK-TOP WORK-RIGHT WORK-BOTTOM"
//                            (right and bottom exclusive)
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

std::vector<long> cardinals(Display* display, Window window, const char* name) {
  Atom type;
  int format;
  unsigned long count = 0, after;
  unsigned char* data = nullptr;
  std::vector<long> values;
  if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 64, False, XA_CARDINAL, &type, &format,
                         &count, &after, &data) == Success &&
      data && format == 32) {
    const auto* items = reinterpret_cast<const long*>(data);
    values.assign(items, items + count);
  }
  if (data) XFree(data);
  return values;
}

}  // namespace

int main(int argc, char** argv) {
  Display* display = XOpenDisplay(nullptr);
  if (!display || argc != 2) {
    std::fprintf(stderr, "usage: frame_extent WINDOW-ID (on an X display)\n");
    return 2;
  }
  const Window window = std::strtoul(argv[1], nullptr, 0), root = DefaultRootWindow(display);
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, window, &attributes)) return 1;
  int x = 0, y = 0;
  Window child;
  XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child);
  std::vector<long> frame = cardinals(display, window, "_NET_FRAME_EXTENTS");  // left, right, top, bottom
  frame.resize(4);
  std::vector<long> work = cardinals(display, root, "_NET_WORKAREA");  // x, y, width, height per desktop
  if (work.size() < 4)
    work = {0, 0, DisplayWidth(display, DefaultScreen(display)), DisplayHeight(display, DefaultScreen(display))};
  std::printf("%ld %ld %ld %ld %ld %ld %ld %ld\n", x - frame[0], y - frame[2], x + attributes.width + frame[1],
              y + attributes.height + frame[3], work[0], work[1], work[0] + work[2], work[1] + work[3]);
  XCloseDisplay(display);
  return 0;
}
