// The road the program takes: a native child widget of a Qt window, its
// window id handed to the driver.
#include <gtest/gtest.h>
#include <QApplication>
#include <QWidget>

#include "frontend/main_window/canvas.h"
#include "tests/video_driver/frames.h"

namespace {

uint32_t pattern(int x, int y) { return uint32_t(x) << 16 | uint32_t(y) << 8 | 0x55; }

TEST(QtCanvas, DriverDrawsIntoANativeChildWidget) {
  int argc = 1;
  char name[] = "qt_canvas_test";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  QWidget top;
  top.resize(640, 480);
  Canvas canvas(nullptr, &top);
  canvas.setGeometry(64, 48, 512, 384);
  top.show();
  for (int i = 0; i < 10; ++i) app.processEvents();

  DVideo video;
  video.create(canvas.native_window(), 512, 384, false, false);
  video.set_aspect(false);
  ASSERT_TRUE(show_frame(video, 256, 192, pattern));
  for (int i = 0; i < 10; ++i) app.processEvents();  // Qt must not paint over it

  WindowPixels pixels = read_window(canvas.native_window(), 512, 384);
  int wrong = 0;
  for (int y = 0; y < 384; ++y)
    for (int x = 0; x < 512; ++x) wrong += pixels.at(x, y) != pattern(x / 2, y / 2);
  EXPECT_EQ(wrong, 0);
}

}  // namespace
