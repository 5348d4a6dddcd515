// The windowed size and place of the main window, from the mode, the frame,
// the menu bar, the link and the work area.
#include <gtest/gtest.h>

#include "frontend/main_window/window_geometry.h"

namespace {

// Work area edges are inclusive, so a size is right - left + 1: big is 3840 x 2160, and {0, 0, -1,
// -1} is an empty area.
struct Desktop {
  int left, top, right, bottom;
};
constexpr Desktop big{0, 0, 3839, 2159};

// The window height is the screen height plus the menu bar. With the link, the window width is two
// screens plus the spacing. The frame only takes room away from the work area and is not part of
// the window size.
struct FitCase {
  const char* name;
  int width, height;
  int frame_width, frame_height, menu;
  bool link, aspect;
  Desktop desktop;
  int window_width, window_height, screen_width, screen_height;
};

// Height overflow: 500 lines minus the 30-line frame leave a 470-line window, and 450 for the
// screen after the 20-line menu; with aspect, 450 * 4 / 3 gives 600. Link overflow: 1280 - 9 - 10
// spacing = 1261, halved down to 630 per screen, so the window is 630 * 2 + 10 = 1270. Screens
// never go below 1 x 1, so a window can be as small as 1 + 20 menu lines high.
const FitCase fit_cases[] = {
    {"mode size plus the menu bar", 320, 240, 0, 0, 20, false, false, big, 320, 260, 320, 240},
    {"4:3 mode unchanged by aspect", 640, 480, 0, 0, 20, false, true, big, 640, 500, 640, 480},
    {"720x576 with aspect is 768 wide", 720, 576, 0, 0, 20, false, true, big, 768, 596, 768, 576},
    {"link puts two screens and the spacing side by side", 320, 240, 0, 0, 20, true, false, big, 650, 260, 320, 240},
    {"height overflow shrinks window and screen",
     640,
     480,
     10,
     30,
     20,
     false,
     false,
     {0, 0, 799, 499},
     640,
     470,
     640,
     450},
    {"with aspect the width follows the shrunk height",
     640,
     480,
     10,
     30,
     20,
     false,
     true,
     {0, 0, 799, 499},
     600,
     470,
     600,
     450},
    {"a 1000-line screen is 1332 wide", 1440, 1080, 0, 60, 20, false, true, {0, 0, 1919, 1079}, 1332, 1020, 1332, 1000},
    {"odd width overflow rounds up, all from one screen",
     1600,
     1200,
     5,
     0,
     0,
     false,
     false,
     {0, 0, 1279, 1999},
     1274,
     1200,
     1274,
     1200},
    {"width overflow with the link halves over both screens",
     640,
     480,
     9,
     0,
     20,
     true,
     false,
     {0, 0, 1279, 999},
     1270,
     500,
     630,
     480},
    {"work area not at the origin counts only its size",
     640,
     480,
     0,
     0,
     20,
     false,
     false,
     {1920, 100, 2559, 579},
     640,
     480,
     640,
     460},
    {"tiny work area keeps a 1 x 1 screen", 320, 240, 10, 40, 20, false, false, {0, 0, 9, 9}, 1, 21, 1, 1},
    {"tiny work area with the link", 320, 240, 10, 0, 0, true, false, {0, 0, 19, 999}, 12, 240, 1, 240},
    {"no work area at all", 320, 240, 0, 0, 20, true, true, {0, 0, -1, -1}, 12, 21, 1, 1},
};

class Fit : public testing::TestWithParam<FitCase> {};

TEST_P(Fit, GivesTheWindowAndScreenSizes) {
  const FitCase& c = GetParam();
  WindowGeometry geometry(c.width, c.height);
  geometry.set_frame(c.frame_width, c.frame_height);
  geometry.set_menu_height(c.menu);
  // The spacing is set in every case but counts only with the link on, as the 320-wide unlinked
  // cases show.
  geometry.set_spacing(WindowGeometry::link_spacing);
  geometry.set_link(c.link);
  geometry.set_aspect(c.aspect);
  geometry.set_desktop(c.desktop.left, c.desktop.top, c.desktop.right, c.desktop.bottom);
  geometry.fit();
  EXPECT_EQ(geometry.window_width(), c.window_width);
  EXPECT_EQ(geometry.window_height(), c.window_height);
  EXPECT_EQ(geometry.screen_width(), c.screen_width);
  EXPECT_EQ(geometry.screen_height(), c.screen_height);
}

// Parameter names may hold only letters, digits and underscores, so every other character of the
// description becomes '_'.
INSTANTIATE_TEST_SUITE_P(Cases, Fit, testing::ValuesIn(fit_cases), [](const auto& info) {
  std::string name = info.param.name;
  for (char& ch : name)
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
});

// x and y are the frame's top-left corner. It is the work area's left and top plus half the room
// left beside the window and frame, rounded down. For the 8 x 31 frame: (1920 - 328) / 2 = 796 and
// (1080 - 291) / 2 = 394. With no room on an axis the corner sits on that edge.
struct CentreCase {
  int frame_width, frame_height;
  Desktop desktop;
  int x, y;
};

// A 320 x 260 window.
const CentreCase centre_cases[] = {
    {0, 0, {0, 0, 1919, 1079}, 800, 410},
    {8, 31, {0, 0, 1919, 1079}, 796, 394},
    {1, 0, {0, 0, 1919, 1079}, 799, 410},                  // rounded down
    {0, 0, {1920, 24, 3199, 1023}, 1920 + 480, 24 + 370},  // centred on a screen away from the origin
    {0, 0, {100, 50, 419, 2000}, 100, 50 + 845},           // exactly as wide: no room, the left edge
    {0, 0, {100, 50, 300, 200}, 100, 50},                  // fits neither way
};

TEST(Centre, PlacesTheFrameInTheWorkArea) {
  for (const CentreCase& c : centre_cases) {
    WindowGeometry geometry(320, 240);
    geometry.set_frame(c.frame_width, c.frame_height);
    geometry.set_menu_height(20);
    geometry.set_desktop(0, 0, 3839, 2159);
    geometry.fit();
    // fit() sizes the window against the large desktop first, so the work area set afterwards only
    // moves it. In the last case the 201 x 151 area therefore keeps the 320 x 260 window, which
    // lands at its top-left.
    geometry.set_desktop(c.desktop.left, c.desktop.top, c.desktop.right, c.desktop.bottom);
    geometry.centre();
    EXPECT_EQ(geometry.x(), c.x) << c.desktop.left << "," << c.desktop.top;
    EXPECT_EQ(geometry.y(), c.y) << c.desktop.left << "," << c.desktop.top;
  }
}

}  // namespace
