// The main window's geometry step on a real desktop (Xvfb with openbox):
// sizes of the window, its screens and the devices the host is asked for.
#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>
#include <QTest>

#include "tests/frontend/main_window/mgui_fixture.h"
#include "tests/support/desktop.h"

namespace {

Desktop* desktop = nullptr;

class DesktopEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    desktop = new Desktop;
    ASSERT_TRUE(desktop->ready()) << "Xvfb with openbox did not start";
  }
  void TearDown() override { delete desktop; }
};
[[maybe_unused]] testing::Environment* const environment = testing::AddGlobalTestEnvironment(new DesktopEnvironment);

QSize x_size(unsigned long window) {
  auto [width, height] = x_window_size(window);
  return {width, height};
}

class Geometry : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    host.screen_handle = [this] { return window->screen_window(); };
    window->init_geometry();
    settle();
    host.take();
    host.handles.clear();
  }
  void settle() {
    QTest::qWait(150);
    QApplication::processEvents();
  }
  QRect frame() const { return window->frameGeometry(); }
  int menu() const { return probe->menu_height(); }
  QSize screen1() const { return window->centralWidget()->layout()->itemAt(0)->widget()->size(); }
  QWidget* screen2() const { return window->centralWidget()->layout()->itemAt(1)->widget(); }
  std::string last_video() {
    auto calls = host.take();
    return calls.empty() ? "" : calls.back();
  }
};

TEST_F(Geometry, EachWindowSizeGivesItsDeviceOnScreenOne) {
  ASSERT_GT(menu(), 0);
  const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
  const QSize modes[] = {{320, 240}, {480, 360},  {640, 480},  {720, 576},   {800, 600},
                         {960, 720}, {1120, 840}, {1280, 960}, {1440, 1080}, {1600, 1200}};
  for (int i = 9; i >= 0; --i) {
    probe->window_sizes()[size_t(i)]->trigger();
    settle();
    QSize expected = modes[i];
    const int room = work.height() - (frame().height() - window->height()) - menu();
    if (expected.height() > room) expected.setHeight(room);  // the work area's height is the limit
    SCOPED_TRACE(i);
    EXPECT_EQ(last_video(),
              "create_video " + std::to_string(expected.width()) + "x" + std::to_string(expected.height()));
    EXPECT_EQ(screen1(), expected);
    EXPECT_EQ(window->size(), QSize(expected.width(), expected.height() + menu()));
    ASSERT_FALSE(host.handles.empty());
    EXPECT_EQ(host.handles.back(), window->screen_window());
    EXPECT_EQ(x_size(host.handles.back()), expected);
    // centred in the work area
    EXPECT_LE(std::abs(frame().center().x() - work.center().x()), 1);
  }
}

TEST_F(Geometry, AspectCorrectionWidensOnly720x576) {
  probe->window_sizes()[3]->trigger();
  window->set_aspect_correct();
  settle();
  EXPECT_EQ(last_video(), "create_video 768x576");
  EXPECT_EQ(screen1(), QSize(768, 576));
}

TEST_F(Geometry, EachFullscreenSizeIsTheDeviceOfTheWholeScreen) {
  host.running_ = true;
  const char* sizes[] = {"800x600",   "1024x768", "1280x800", "1280x1024", "1440x900",
                         "1680x1050", "1366x768", "1152x864", "1920x1080", "1920x1200"};
  for (int i = 0; i < 10; ++i) {
    probe->fullscreen_sizes()[size_t(i)]->trigger();
    window->toggle_fullscreen();
    settle();
    SCOPED_TRACE(i);
    auto calls = host.take();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], std::string("create_video ") + sizes[i] + " full");
    EXPECT_EQ(calls[1], "create_input");
    EXPECT_TRUE(window->isFullScreen());
    EXPECT_EQ(window->geometry(), QGuiApplication::primaryScreen()->geometry());
    EXPECT_FALSE(window->menuBar()->isVisible());
    EXPECT_EQ(host.handles.back(), window->screen_window());
    window->toggle_fullscreen();
    settle();
    host.take();
  }
}

TEST_F(Geometry, FullscreenRoundTripRestoresTheWindow) {
  host.running_ = true;
  probe->window_sizes()[2]->trigger();
  settle();
  const QPoint before = frame().topLeft();
  const QRect client = window->geometry();
  const QSize size = window->size();
  const Qt::WindowFlags flags = window->windowFlags();
  window->toggle_fullscreen();
  settle();
  window->toggle_fullscreen();
  settle();
  // the window manager frames the window again in its own time
  EXPECT_TRUE(QTest::qWaitFor([&] { return frame().topLeft() == before; }, 2000));
  EXPECT_FALSE(window->isFullScreen());
  EXPECT_EQ(window->size(), size);
  EXPECT_EQ(window->geometry(), client);
  EXPECT_EQ(window->windowFlags(), flags);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(window->menuBar()->isVisible());
  EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);
  EXPECT_EQ(last_video(), "create_input");
}

TEST_F(Geometry, RightClickHidesTheMenuBarWhereTheWindowStands) {
  probe->window_sizes()[2]->trigger();
  settle();
  const QPoint at = frame().topLeft();
  QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(10, 10));
  QApplication::sendEvent(window.get(), &click);
  settle();
  EXPECT_FALSE(window->menuBar()->isVisible());
  EXPECT_EQ(window->size(), QSize(640, 480));
  EXPECT_EQ(frame().topLeft(), at);
  QApplication::sendEvent(window.get(), &click);
  settle();
  EXPECT_TRUE(window->menuBar()->isVisible());
  EXPECT_EQ(window->size(), QSize(640, 480 + menu()));
  EXPECT_EQ(frame().topLeft(), at);
}

TEST_F(Geometry, LeavingFullscreenShowsAHiddenMenuBarAgain) {
  host.running_ = true;
  QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(10, 10));
  QApplication::sendEvent(window.get(), &click);
  settle();
  ASSERT_FALSE(window->menuBar()->isVisible());
  window->toggle_fullscreen();
  settle();
  QApplication::sendEvent(window.get(), &click);  // nothing in fullscreen
  settle();
  EXPECT_TRUE(window->isFullScreen());
  window->toggle_fullscreen();
  settle();
  EXPECT_TRUE(window->menuBar()->isVisible());
  EXPECT_EQ(window->size(), QSize(320, 240 + menu()));
}

TEST_F(Geometry, TheLinkPutsTwoScreensSideBySide) {
  window->gear2gear();
  settle();
  EXPECT_EQ(window->size(), QSize(2 * 320 + 10, 240 + menu()));
  EXPECT_EQ(screen1(), QSize(320, 240));
  EXPECT_EQ(screen2()->size(), QSize(320, 240));
  EXPECT_EQ(screen2()->x(), 320 + 10);
  EXPECT_EQ(x_size(window->screen2_window()), QSize(320, 240));
  // The gap between them is as black as the screens' surround.
  const QPoint gap = window->centralWidget()->mapToGlobal(QPoint(320, 0));
  const QImage between = QGuiApplication::primaryScreen()->grabWindow(0, gap.x(), gap.y(), 10, 240).toImage();
  int light = 0;
  for (int y = 0; y < between.height(); ++y)
    for (int x = 0; x < between.width(); ++x) light += qGray(between.pixel(x, y)) > 16;
  EXPECT_EQ(light, 0) << "of " << between.width() * between.height() << " pixels in the gap";
  window->gear2gear();
  settle();
  EXPECT_EQ(window->size(), QSize(320, 240 + menu()));
  EXPECT_EQ(screen2()->size(), QSize(0, 0));
}

}  // namespace
