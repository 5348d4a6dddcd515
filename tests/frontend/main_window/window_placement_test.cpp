// A window placed over another and kept wholly inside the work area, on the
// work areas of three common screens (each with a panel), whatever the main
// window's place and size, fullscreen included.
#include <gtest/gtest.h>

#include "frontend/support/window_placement.h"

namespace {

// The configuration window with its frame.
const QSize config_frame(545, 382);

const QRect wide(0, 0, 1280, 1000);    // 1280x1024, a panel at the bottom
const QRect middle(0, 24, 1024, 744);  // 1024x768, a panel at the top
const QRect small(0, 0, 800, 600);     // 800x600, no panel

struct PlacementCase {
  const char* what;
  QRect area;
  QRect main;  // the main window's frame
  QSize frame;
  QPoint expected;
};

TEST(WindowPlacement, CentredOverTheMainWindowAndWhollyInsideTheWorkArea) {
  const PlacementCase cases[] = {
      {"centred main window", wide, {320, 260, 640, 504}, config_frame, {367, 321}},
      {"main window low on the screen", wide, {300, 700, 660, 500}, config_frame, {357, 618}},
      {"fullscreen", wide, {0, 0, 1280, 1024}, config_frame, {367, 321}},
      {"main window past the right edge", middle, {900, 100, 640, 504}, config_frame, {479, 161}},
      {"main window above the panel", middle, {200, 0, 640, 200}, config_frame, {247, 24}},
      {"fullscreen", middle, {0, 0, 1024, 768}, config_frame, {239, 193}},
      {"fullscreen", small, {0, 0, 800, 600}, config_frame, {127, 109}},
      {"main window past the top-left corner", small, {-200, -100, 640, 504}, config_frame, {0, 0}},
      {"main window larger than the screen", small, {0, 0, 1600, 1230}, config_frame, {255, 218}},
      {"a window larger than the work area", small, {100, 100, 320, 260}, {900, 700}, {0, 0}},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " on " + std::to_string(c.area.width()) + "x" + std::to_string(c.area.height()));
    const QRect placed = window_placement::centred_inside(c.frame, c.main, c.area);
    EXPECT_EQ(placed.topLeft(), c.expected);
    EXPECT_EQ(placed.size(), c.frame);
    const bool fits = c.frame.width() <= c.area.width() && c.frame.height() <= c.area.height();
    EXPECT_TRUE(c.area.contains(fits ? placed : QRect(placed.topLeft(), QSize(1, 1))))
        << placed.x() << "," << placed.y() << (fits ? "" : ": the title bar is out of reach");
  }
}

}  // namespace
