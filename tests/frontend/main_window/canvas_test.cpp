// A screen with nothing drawn on it is black, also after being covered, and
// still takes the video driver's picture.
#include <gtest/gtest.h>
#include <QApplication>
#include <QWidget>

#include "devkit/x_server/test_window.h"
#include "frontend/main_window/canvas.h"
#include "tests/video_driver/frames.h"

namespace {

constexpr int width = 320, height = 240;

// Any nonzero pixel counts, so zero means the whole read area is black.
int non_black(const WindowPixels& pixels) {
  int count = 0;
  for (uint32_t rgb : pixels.rgb) count += rgb != 0;
  return count;
}

class CanvasOnX : public testing::Test {
 protected:
  CanvasOnX() : app_(argc_, argv_), canvas_(nullptr, &top_) {
    // The parent is painted orange so that a canvas letting its parent show through would read as
    // lit, not black.
    top_.setStyleSheet("background-color: rgb(200, 100, 50);");
    top_.resize(width + 40, height + 40);
    canvas_.setGeometry(20, 20, width, height);
    top_.show();
    settle();
  }
  // Twenty turns of the event loop let the windows map, paint and take exposes before pixels are
  // read.
  void settle() {
    for (int i = 0; i < 20; ++i) app_.processEvents();
  }
  WindowPixels pixels() { return read_window(canvas_.native_window(), width, height); }

  int argc_ = 1;
  // Twelve bytes hold canvas_test's eleven letters and the terminator.
  char name_[12] = "canvas_test";
  char* argv_[2] = {name_, nullptr};
  QApplication app_;
  QWidget top_;
  Canvas canvas_;
};

TEST_F(CanvasOnX, IsBlackWithNothingDrawnAndAfterAnExpose) {
  EXPECT_EQ(non_black(pixels()), 0);
  {
    // The covering window is destroyed at the end of the block, which exposes the canvas again.
    TestWindow cover(0, 0, width + 40, height + 40);
    settle();
  }
  settle();
  EXPECT_EQ(non_black(pixels()), 0);
}

TEST_F(CanvasOnX, ShowsTheDriversPicture) {
  DVideo video;
  video.create(canvas_.native_window(), width, height, false, false);
  video.set_aspect(false);
  // A white frame over the whole canvas must light every one of its 320 by 240 pixels.
  ASSERT_TRUE(show_frame(video, width, height, [](int, int) { return 0xFFFFFFu; }));
  settle();
  EXPECT_EQ(non_black(pixels()), width * height);
}

}  // namespace
