// The main window's geometry step on a real desktop (Xvfb with openbox):
// sizes of the window, its screens and the devices the host is asked for.
#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>
#include <QTest>

#include <functional>

#include "tests/frontend/main_window/mgui_fixture.h"
#include "tests/support/desktop.h"
#include "tests/support/event_bound.h"

namespace {

// Shared by every test in this file: the global environment below sets it before the first test
// runs and deletes it after the last one.
Desktop* desktop = nullptr;

class DesktopEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    desktop = new Desktop;
    // A fatal failure in a global environment's SetUp keeps gtest from running the tests, so no
    // test runs without a desktop.
    ASSERT_TRUE(desktop->ready()) << "Xvfb with openbox did not start";
  }
  void TearDown() override { delete desktop; }
};
// Registered during static initialisation so the desktop exists before any fixture's SetUp; gtest
// owns the environment and deletes it, and the variable is kept only for that side effect.
[[maybe_unused]] testing::Environment* const environment = testing::AddGlobalTestEnvironment(new DesktopEnvironment);

// Turns the server's width and height pair into a QSize, so it can be compared directly with sizes
// Qt reports.
QSize x_size(unsigned long window) {
  auto [width, height] = x_window_size(window);
  return {width, height};
}

// What the window manager and the X server do in their own time is waited
// for, the state each step leads to, up to the event bound.

class Geometry : public WindowTest {
 protected:
  // The host asks for the screen window's handle when it needs one, not once, so it follows a
  // rebuilt screen window. The wait makes every test start framed and with the server agreeing on
  // the screen size. Dropping the recorded calls and handles then leaves each test to see only
  // what it caused itself.
  void SetUp() override {
    WindowTest::SetUp();
    host.screen_handle = [this] { return window->screen_window(); };
    window->init_geometry();
    settle_until([this] { return framed() && x_size(window->screen_window()) == screen1(); });
    host.take();
    host.handles.clear();
  }
  // Waits until `done` holds, with the window where the server has it: a
  // step the window manager has yet to answer may pass through the state
  // awaited in what Qt assumes meanwhile. The checks that follow say what
  // did not come.
  void settle_until(const std::function<bool()>& done) const {
    // qWaitFor keeps processing events until the predicate holds or the bound runs out; a test's
    // own condition only counts once the server agrees on the window's place and size too.
    if (!QTest::qWaitFor([&] { return done() && where_the_server_has_it(); }, kEventBoundMs))
      ADD_FAILURE() << "the window never came to the state awaited" << where();
  }
  // Where Qt and the server have the window, for a wait that ran out.
  std::string where() const {
    // Built only for failure messages, comparing Qt's frame origin and size with the origin the
    // server reports.
    const XFrame at = x_frame(window->winId());
    const QRect f = frame();
    return ": the frame at " + std::to_string(f.x()) + "," + std::to_string(f.y()) + " " + std::to_string(f.width()) +
           "x" + std::to_string(f.height()) + ", on the server at " + std::to_string(at.x) + "," + std::to_string(at.y);
  }
  bool where_the_server_has_it() const {
    const XFrame at = x_frame(window->winId());
    // Both must match: the server's frame origin against Qt's frame origin, and the server's
    // client size against Qt's client size.
    return QPoint(at.x, at.y) == frame().topLeft() && x_size(window->winId()) == window->size();
  }
  // The window manager has put its frame around the window.
  bool framed() const { return window->isVisible() && frame().height() > window->height(); }
  // The empty check comes first, because before any call there is no last one to compare.
  bool last_call_is(const std::string& call) const { return !host.calls.empty() && host.calls.back() == call; }
  // Out of fullscreen, the window framed again with its screen at `size`,
  // and the devices made for it.
  void leave_fullscreen(QSize size) {
    window->toggle_fullscreen();
    // create_input must be the last recorded call, so the wait also covers the devices being made
    // again, not only the window's reframing.
    settle_until([this, size] {
      return !window->isFullScreen() && framed() && window->menuBar()->isVisible() && screen1() == size &&
             x_size(window->screen_window()) == size && last_call_is("create_input");
    });
  }
  bool whole_screen() const {
    // Compared with the screen's full geometry, not its available geometry, so a window left
    // inside the work area does not count as fullscreen.
    return window->isFullScreen() && window->geometry() == QGuiApplication::primaryScreen()->geometry();
  }
  QRect frame() const { return window->frameGeometry(); }
  int menu() const { return probe->menu_height(); }
  // The first item of the central layout is screen one and the second is screen two; both helpers
  // depend on that order.
  QSize screen1() const { return window->centralWidget()->layout()->itemAt(0)->widget()->size(); }
  QWidget* screen2() const { return window->centralWidget()->layout()->itemAt(1)->widget(); }
  std::string last_video() {
    // take() also empties the recording, so a second call right after returns an empty string.
    auto calls = host.take();
    return calls.empty() ? "" : calls.back();
  }
};

TEST_F(Geometry, EachWindowSizeGivesItsDeviceOnScreenOne) {
  ASSERT_GT(menu(), 0);
  const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
  const QSize modes[] = {{320, 240}, {480, 360},  {640, 480},  {720, 576},   {800, 600},
                         {960, 720}, {1120, 840}, {1280, 960}, {1440, 1080}, {1600, 1200}};
  // Walks from the largest mode down to the smallest, so each step shrinks the window from the one
  // before.
  for (int i = 9; i >= 0; --i) {
    QSize expected = modes[i];
    // Room for the screen is the work area's height less the frame's decorations and the menu bar.
    // For example, with a 768-pixel work area, 30 pixels of decoration and a 25-pixel menu, room
    // is 713, so 1600x1200 is expected as 1600x713, with the width left as it is.
    const int room = work.height() - (frame().height() - window->height()) - menu();
    if (expected.height() > room) expected.setHeight(room);  // the work area's height is the limit
    const std::string device =
        "create_video " + std::to_string(expected.width()) + "x" + std::to_string(expected.height());
    probe->window_sizes()[size_t(i)]->trigger();
    // The wait also requires the frame to be centred within one pixel, because an odd difference
    // between frame and work area cannot be split evenly.
    settle_until([&] {
      return last_call_is(device) && screen1() == expected && x_size(window->screen_window()) == expected &&
             std::abs(frame().center().x() - work.center().x()) <= 1;
    });
    // Labels every failure below with the mode's index.
    SCOPED_TRACE(i);
    EXPECT_EQ(last_video(), device);
    EXPECT_EQ(screen1(), expected);
    // The window is the screen plus the menu bar above it, with the width unchanged.
    EXPECT_EQ(window->size(), QSize(expected.width(), expected.height() + menu()));
    ASSERT_FALSE(host.handles.empty());
    EXPECT_EQ(host.handles.back(), window->screen_window());
    EXPECT_EQ(x_size(host.handles.back()), expected);
    // centred in the work area
    EXPECT_LE(std::abs(frame().center().x() - work.center().x()), 1);
  }
}

TEST_F(Geometry, AspectCorrectionWidensOnly720x576) {
  // Index 3 is 720x576; with aspect correction only its width changes, to 576 * 4 / 3 = 768.
  probe->window_sizes()[3]->trigger();
  window->set_aspect_correct();
  settle_until([this] { return last_call_is("create_video 768x576") && screen1() == QSize(768, 576); });
  EXPECT_EQ(last_video(), "create_video 768x576");
  EXPECT_EQ(screen1(), QSize(768, 576));
}

TEST_F(Geometry, EachFullscreenSizeIsTheDeviceOfTheWholeScreen) {
  host.running_ = true;
  const char* sizes[] = {"800x600",   "1024x768", "1280x800", "1280x1024", "1440x900",
                         "1680x1050", "1366x768", "1152x864", "1920x1080", "1920x1200"};
  // Each index i of the fullscreen actions must give a device of exactly sizes[i], marked full.
  for (int i = 0; i < 10; ++i) {
    probe->fullscreen_sizes()[size_t(i)]->trigger();
    window->toggle_fullscreen();
    // Waits for at least two calls, so the exact count of two checked next is not read halfway
    // through.
    settle_until([this] { return whole_screen() && host.calls.size() >= 2 && !window->menuBar()->isVisible(); });
    SCOPED_TRACE(i);
    auto calls = host.take();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], std::string("create_video ") + sizes[i] + " full");
    EXPECT_EQ(calls[1], "create_input");
    EXPECT_TRUE(window->isFullScreen());
    EXPECT_EQ(window->geometry(), QGuiApplication::primaryScreen()->geometry());
    EXPECT_FALSE(window->menuBar()->isVisible());
    EXPECT_EQ(host.handles.back(), window->screen_window());
    // Returning to the 320x240 screen and then dropping the calls it made leaves each pass to
    // count only its own two.
    leave_fullscreen(QSize(320, 240));
    host.take();
  }
}

TEST_F(Geometry, FullscreenRoundTripRestoresTheWindow) {
  host.running_ = true;
  probe->window_sizes()[2]->trigger();
  settle_until([this] { return screen1() == QSize(640, 480) && x_size(window->screen_window()) == QSize(640, 480); });
  // Position, client geometry, size and flags are all taken before the round trip, so each can be
  // compared after it.
  const QPoint before = frame().topLeft();
  const QRect client = window->geometry();
  const QSize size = window->size();
  const Qt::WindowFlags flags = window->windowFlags();
  window->toggle_fullscreen();
  settle_until([this] { return whole_screen(); });
  window->toggle_fullscreen();
  // the window manager frames the window again in its own time
  settle_until([&] { return !window->isFullScreen() && frame().topLeft() == before && last_call_is("create_input"); });
  EXPECT_EQ(frame().topLeft(), before);
  EXPECT_FALSE(window->isFullScreen());
  EXPECT_EQ(window->size(), size);
  EXPECT_EQ(window->geometry(), client);
  EXPECT_EQ(window->windowFlags(), flags);
  // The restored window must still be without a maximize button.
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(window->menuBar()->isVisible());
  EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);
  EXPECT_EQ(last_video(), "create_input");
}

TEST_F(Geometry, RightClickHidesTheMenuBarWhereTheWindowStands) {
  probe->window_sizes()[2]->trigger();
  settle_until([this] { return screen1() == QSize(640, 480) && x_size(window->screen_window()) == QSize(640, 480); });
  const QPoint at = frame().topLeft();
  // sendEvent delivers the event synchronously; the same event object toggles the menu bar off and
  // then back on.
  QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(10, 10));
  QApplication::sendEvent(window.get(), &click);
  // The screen keeps 640x480 and only the menu bar's height leaves the window, while the frame's
  // origin must stay where it was.
  settle_until([this] { return !window->menuBar()->isVisible() && window->size() == QSize(640, 480); });
  EXPECT_FALSE(window->menuBar()->isVisible());
  EXPECT_EQ(window->size(), QSize(640, 480));
  EXPECT_EQ(frame().topLeft(), at);
  QApplication::sendEvent(window.get(), &click);
  settle_until([this] { return window->menuBar()->isVisible() && window->size() == QSize(640, 480 + menu()); });
  EXPECT_TRUE(window->menuBar()->isVisible());
  EXPECT_EQ(window->size(), QSize(640, 480 + menu()));
  EXPECT_EQ(frame().topLeft(), at);
}

TEST_F(Geometry, LeavingFullscreenShowsAHiddenMenuBarAgain) {
  host.running_ = true;
  QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(10, 10));
  QApplication::sendEvent(window.get(), &click);
  settle_until([this] { return !window->menuBar()->isVisible(); });
  ASSERT_FALSE(window->menuBar()->isVisible());
  window->toggle_fullscreen();
  settle_until([this] { return whole_screen(); });
  // A right-click in fullscreen must change nothing; processEvents lets any reaction happen before
  // the checks.
  QApplication::sendEvent(window.get(), &click);  // nothing in fullscreen
  QApplication::processEvents();
  EXPECT_TRUE(window->isFullScreen());
  leave_fullscreen(QSize(320, 240));
  EXPECT_TRUE(window->menuBar()->isVisible());
  // Leaving fullscreen shows the menu bar again, so the window is 320 wide and 240 plus the menu
  // tall.
  EXPECT_EQ(window->size(), QSize(320, 240 + menu()));
}

TEST_F(Geometry, TheLinkPutsTwoScreensSideBySide) {
  window->gear2gear();
  settle_until([this] {
    // Linked, the window is 320 + 10 + 320 = 650 wide, and screen two starts at x = 330, after
    // screen one and the 10-pixel gap.
    return window->size() == QSize(2 * 320 + 10, 240 + menu()) && screen1() == QSize(320, 240) &&
           screen2()->size() == QSize(320, 240) && screen2()->x() == 320 + 10 &&
           x_size(window->screen2_window()) == QSize(320, 240);
  });
  EXPECT_EQ(window->size(), QSize(2 * 320 + 10, 240 + menu()));
  EXPECT_EQ(screen1(), QSize(320, 240));
  EXPECT_EQ(screen2()->size(), QSize(320, 240));
  EXPECT_EQ(screen2()->x(), 320 + 10);
  EXPECT_EQ(x_size(window->screen2_window()), QSize(320, 240));
  // The gap between them is as black as the screens' surround, once painted.
  const QPoint gap = window->centralWidget()->mapToGlobal(QPoint(320, 0));
  const auto light_in_gap = [&] {
    // grabWindow with window 0 reads the 10x240 strip of the desktop just right of screen one; a
    // pixel counts as light when its gray value exceeds 16.
    const QImage between = QGuiApplication::primaryScreen()->grabWindow(0, gap.x(), gap.y(), 10, 240).toImage();
    int light = 0;
    for (int y = 0; y < between.height(); ++y)
      for (int x = 0; x < between.width(); ++x) light += qGray(between.pixel(x, y)) > 16;
    return light;
  };
  // Painting comes after layout, so the strip is polled until it is dark.
  settle_until([&] { return light_in_gap() == 0; });
  EXPECT_EQ(light_in_gap(), 0) << "of " << 10 * 240 << " pixels in the gap";
  window->gear2gear();
  // Unlinking collapses screen two to 0x0 and returns the window to one screen's width.
  settle_until([this] { return window->size() == QSize(320, 240 + menu()) && screen2()->size() == QSize(0, 0); });
  EXPECT_EQ(window->size(), QSize(320, 240 + menu()));
  EXPECT_EQ(screen2()->size(), QSize(0, 0));
}

}  // namespace
