// Where the picture and its text land, devices on two windows, and failed
// creations.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

#include "tests/video_driver/frames.h"

namespace {

// An 800 x 600 window is already 4:3 like 256 x 192, so aspect correction still spans the whole
// width: the first window column shows red 0 and the last shows red 255.
TEST(DVideoAspect, WindowedPictureFillsTheWidth) {
  TestWindow window(0, 0, 800, 600);
  DVideo video;
  video.create(window.id(), 800, 600, false, false);
  video.set_aspect(true);
  ASSERT_TRUE(show_frame(video, 256, 192, columns));
  WindowPixels pixels = read_window(window.id(), 800, 600);
  EXPECT_EQ(red(pixels.at(0, 300)), 0);
  EXPECT_EQ(red(pixels.at(799, 300)), 255);
}

TEST(DVideoAspect, FullscreenBackBufferIsScaledToTheWindow) {
  // No display-mode switch: a 640 x 480 back buffer on a 1280 x 1024 window
  // made fullscreen is doubled, with black bands above and below.
  TestWindow window(0, 0, 1280, 1024);
  DVideo video;
  video.create(window.id(), 640, 480, false, true);
  video.set_aspect(true);
  ASSERT_TRUE(show_frame(video, 256, 192, solid(0xFFFFFF)));
  WindowPixels pixels = read_window(window.id(), 1280, 1024);
  // The 640 x 480 buffer doubled is 1280 x 960, leaving 1024 - 960 = 64 rows, so bands of 32 rows
  // sit at the top and bottom. Rows 16 and 1008 fall in the bands; rows 40 and 980 fall inside the
  // picture.
  for (int x : {0, 640, 1279}) {
    EXPECT_EQ(pixels.at(x, 16), 0x000000u) << x;
    EXPECT_EQ(pixels.at(x, 40), 0xFFFFFFu) << x;
    EXPECT_EQ(pixels.at(x, 980), 0xFFFFFFu) << x;
    EXPECT_EQ(pixels.at(x, 1008), 0x000000u) << x;
  }
}

// A 640 x 480 device without aspect correction, built in the constructor so each test starts with
// a fresh window and device.
class DVideoText : public ::testing::Test {
 protected:
  static constexpr int width = 640, height = 480;
  DVideoText() : window_(0, 0, width, height) {
    video_.create(window_.id(), width, height, false, false);
    video_.set_aspect(false);
  }
  WindowPixels present_and_read() {
    // Presents without locking a new frame, so what is checked on a black picture is mostly the
    // overlay text.
    EXPECT_EQ(video_.present(), VideoResult::Ok);
    return read_window(window_.id(), width, height);
  }
  // Left of where the counter goes: only a message reaches there.
  static int message_pixels(const WindowPixels& p) {
    // The search covers x 370 to 609 and y 460 to 479, stopping 5 columns before the counter's box
    // at x 615 to 639.
    return lit_pixels(p, width - 270, height - 20, width - 30, height);
  }
  static int counter_pixels(const WindowPixels& p) { return lit_pixels(p, width - 25, height - 20, width, height); }

  TestWindow window_;
  DVideo video_;
};

TEST_F(DVideoText, MessageShowsOnItsPresentsThenTheCounter) {
  video_.set_show_counter(true);
  video_.set_counter(42);
  // With the counter on and no message, the first present shows the counter.
  EXPECT_GT(counter_pixels(present_and_read()), 0);
  video_.show_message("State saved 3", 3, false);
  // A message given 3 frames is visible on exactly three presents.
  for (int frame = 1; frame <= 3; ++frame) {
    WindowPixels pixels = present_and_read();
    EXPECT_GT(message_pixels(pixels), 0) << frame;
  }
  // The fourth present shows nothing at all; the counter reappears only on the present after it.
  WindowPixels gap = present_and_read();
  EXPECT_EQ(lit_pixels(gap, 0, 0, width, height), 0) << "neither message nor counter on the present after";
  WindowPixels after = present_and_read();
  EXPECT_EQ(message_pixels(after), 0);
  EXPECT_GT(counter_pixels(after), 0);
}

TEST_F(DVideoText, MessageWithoutFramesIsNeverDrawn) {
  video_.set_show_counter(true);
  video_.set_counter(7);
  // Zero, negative and INT_MIN counts must all draw no message; the present after each one still
  // shows the counter.
  for (int frames : {0, -1, INT_MIN}) {
    video_.show_message("Never shown", frames, false);
    EXPECT_EQ(lit_pixels(present_and_read(), 0, 0, width, height), 0) << frames;
    EXPECT_GT(counter_pixels(present_and_read()), 0) << frames;
  }
}

TEST_F(DVideoText, TextIsWhiteOrRed) {
  struct Case {
    bool error;
    bool grey;
  };
  // A normal message must be grey (equal channels) everywhere in its box. An error message must
  // have green and blue at 0. Either way the brightest red must come within 3 of 255.
  for (Case c : {Case{false, true}, Case{true, false}}) {
    video_.show_message("Error loading the state", 1, c.error);
    WindowPixels pixels = present_and_read();
    int brightest = 0, wrong = 0;
    for (int y = height - 20; y < height - 5; ++y)
      for (int x = width - 270; x < width - 5; ++x) {
        uint32_t p = pixels.at(x, y);
        brightest = std::max(brightest, red(p));
        wrong += c.grey ? red(p) != green(p) || green(p) != blue(p) : green(p) != 0 || blue(p) != 0;
      }
    EXPECT_EQ(wrong, 0) << c.error;
    EXPECT_NEAR(brightest, 0xFF, 3) << c.error;
    // Every row above the bottom 20 must stay unlit.
    EXPECT_EQ(lit_pixels(pixels, 0, 0, width, height - 20), 0) << "text stays inside its rectangle";
  }
}

// The text reads on any picture: the white counter on a white border, red
// on blue or black (once translucent, it was dark there, and white on
// white was not seen at all).
TEST_F(DVideoText, TextReadsOnAnyPicture) {
  struct Case {
    const char* what;
    uint32_t picture;
    bool message, error;
    // A case passes when more than 10 pixels in the text's box match this colour; black on a white
    // or red picture is what makes the text stand out.
    uint32_t text;  // the colour some pixels must have, within 40 a channel
  };
  const Case cases[] = {
      {"counter on white", 0xFFFFFF, false, false, 0x000000},
      {"message on white", 0xFFFFFF, true, false, 0x000000},
      {"white message on black", 0x000000, true, false, 0xFFFFFF},
      {"red message on blue", 0x0000FF, true, true, 0xFF0000},
      {"red message on black", 0x000000, true, true, 0xFF0000},
      {"red message on red", 0xFF0000, true, true, 0x000000},
  };
  // Each channel may differ by at most 39.
  const auto near = [](uint32_t a, uint32_t b) {
    return std::abs(red(a) - red(b)) < 40 && std::abs(green(a) - green(b)) < 40 && std::abs(blue(a) - blue(b)) < 40;
  };
  video_.set_show_counter(true);
  video_.set_counter(88);
  for (const Case& c : cases) {
    if (c.message) video_.show_message("State saved to slot 3", 1, c.error);
    ASSERT_TRUE(show_frame(video_, 256, 192, solid(c.picture))) << c.what;
    const WindowPixels pixels = read_window(window_.id(), width, height);
    int found = 0;
    for (int y = height - 20; y < height; ++y)
      for (int x = c.message ? width - 270 : width - 25; x < (c.message ? width - 5 : width); ++x)
        found += near(pixels.at(x, y), c.text);
    EXPECT_GT(found, 10) << c.what;
  }
}

TEST_F(DVideoText, TextIsNoTallerThanItsCell) {
  // The capital, the bar and the descenders of g, j and q stretch the text to its full height.
  video_.show_message("Lg|jq", 1, false);
  WindowPixels pixels = present_and_read();
  int top = height, bottom = 0;
  for (int y = 0; y < height; ++y)
    if (lit_pixels(pixels, 0, y, width, y + 1) > 0) {
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  // The lit rows must all lie within the bottom 20 rows and span 10 to 14 rows.
  EXPECT_GE(top, height - 20);
  EXPECT_LE(bottom - top + 1, 14);
  EXPECT_GE(bottom - top + 1, 10);
}

// A message too wide for its place in the default 320-pixel window goes on
// in lines above, right-aligned, and loses none of its letters: it lights
// as many pixels as its two halves shown one by one.
TEST(DVideoMessage, AMessageTooWideForItsPlaceIsWrappedNotCut) {
  constexpr int width = 320, height = 240;
  TestWindow window(0, 0, width, height);
  DVideo video;
  video.create(window.id(), width, height, false, false);
  video.set_aspect(false);
  const auto shown = [&](const char* text) {
    video.show_message(text, 1, false);
    EXPECT_EQ(video.present(), VideoResult::Ok);
    return read_window(window.id(), width, height);
  };
  const WindowPixels whole = shown("Unreadable slot 3: Too many levels of symbolic links");
  const int halves = lit_pixels(shown("Unreadable slot 3:"), 0, 0, width, height) +
                     lit_pixels(shown("Too many levels of symbolic links"), 0, 0, width, height);
  // Wrapping may change the count by at most 2 percent of the two halves' total.
  EXPECT_NEAR(lit_pixels(whole, 0, 0, width, height), halves, halves / 50);
  // The bottom line takes rows 220 to 234, the line above it rows 200 to 219, and nothing is lit
  // above row 200 or in the last 5 columns.
  EXPECT_GT(lit_pixels(whole, 0, height - 20, width, height - 5), 0) << "the last line where one line goes";
  EXPECT_GT(lit_pixels(whole, 0, height - 40, width, height - 20), 0) << "the line before it above";
  EXPECT_EQ(lit_pixels(whole, 0, 0, width, height - 40), 0);
  EXPECT_EQ(lit_pixels(whole, width - 5, 0, width, height), 0) << "the right margin";
}

TEST(DVideoScreens, SecondDeviceOnASecondWindow) {
  TestWindow first(0, 0, 400, 300), second(600, 0, 400, 300);
  DVideo one, two;
  one.create(first.id(), 400, 300, false, false);
  one.set_aspect(false);
  // Each device draws only to its own window: presenting on one leaves the other's picture as it
  // was.
  two.create(second.id(), 400, 300, true, false);
  two.set_aspect(false);
  ASSERT_TRUE(show_frame(one, 256, 192, solid(0xFF0000)));
  ASSERT_TRUE(show_frame(two, 160, 144, solid(0x0000FF)));
  EXPECT_EQ(read_window(first.id(), 400, 300).at(200, 150), 0xFF0000u);
  EXPECT_EQ(read_window(second.id(), 400, 300).at(200, 150), 0x0000FFu);
  ASSERT_TRUE(show_frame(one, 256, 192, solid(0x00FF00)));
  EXPECT_EQ(read_window(first.id(), 400, 300).at(200, 150), 0x00FF00u);
  EXPECT_EQ(read_window(second.id(), 400, 300).at(200, 150), 0x0000FFu);
}

TEST(DVideoScreens, CreationClearsTheWindow) {
  TestWindow window(0, 0, 320, 240);
  // A fresh TestWindow shows grey, so all-zero pixels after create() can only come from the
  // device.
  EXPECT_EQ(read_window(window.id(), 320, 240).at(160, 120), 0x808080u);
  DVideo video;
  video.create(window.id(), 320, 240, false, false);
  WindowPixels pixels = read_window(window.id(), 320, 240);
  EXPECT_EQ(std::count(pixels.rgb.begin(), pixels.rgb.end(), 0u), 320 * 240);
}

TEST(DVideoScreens, RecreationAppliesTheNewSize) {
  TestWindow first(0, 0, 640, 480), second(700, 0, 320, 240);
  DVideo video;
  video.create(first.id(), 640, 480, false, false);
  video.set_aspect(false);
  ASSERT_TRUE(show_frame(video, 256, 192, solid(0xFF0000)));
  // Scanlines are turned on before the device is recreated, so they must be rebuilt for the new
  // 240-row height: row 239 is black, row 238 is not.
  video.set_scanlines(true, 100);
  video.create(second.id(), 320, 240, true, false);
  video.set_aspect(false);
  ASSERT_TRUE(show_frame(video, 256, 192, solid(0x00FF00)));
  WindowPixels pixels = read_window(second.id(), 320, 240);
  EXPECT_EQ(pixels.at(319, 238), 0x00FF00u);
  EXPECT_EQ(pixels.at(319, 239), 0x000000u) << "scanlines built for the new height";
  EXPECT_EQ(read_window(first.id(), 640, 480).at(320, 240), 0xFF0000u) << "the old window is left alone";
}

TEST(DVideoCreation, FailureThrowsTheBareKeyAndLeavesNoDevice) {
  VideoWindow gone;
  {
    TestWindow window(0, 0, 64, 64);
    // The id outlives its window, giving a handle to a window that no longer exists.
    gone = window.id();
  }
  TestWindow window(0, 0, 64, 64);
  // Each device first succeeds on a real window; the failed creation must then leave no device at
  // all, so lock() fails and present() draws nothing yet reports Ok.
  for (VideoWindow bad : {VideoWindow(0), gone}) {
    DVideo video;
    video.create(window.id(), 64, 64, false, false);
    EXPECT_EQ(creation_error(video, bad, 64, 64, false), "d3d_error");
    uint32_t* pixels;
    int pitch;
    EXPECT_FALSE(video.lock(pixels, pitch, 16, 16));
    EXPECT_EQ(video.present(), VideoResult::Ok);
  }
}

TEST(DVideoCreation, EmptySizeDrawsNothingAndDoesNotFail) {
  TestWindow window(0, 0, 64, 64);
  // Zero and negative sizes must not throw. show_frame still returns true, so lock() succeeds and
  // present() reports Ok.
  for (int size : {0, -5}) {
    DVideo video;
    video.set_scanlines(true, 50);
    video.create(window.id(), size, size, false, false);
    video.set_aspect(true);
    video.show_message("Nowhere", 2, false);
    EXPECT_TRUE(show_frame(video, 16, 16, solid(0xFFFFFF))) << size;
  }
}

TEST(DVideoCreation, FailureWithoutADisplay) {
  std::string display = std::getenv("DISPLAY");
  // Points DISPLAY at a display number where creation is expected to find no server. The original
  // value is put back at the end so later tests can reach the real one.
  setenv("DISPLAY", ":65000", 1);
  TestWindow window(0, 0, 64, 64);
  DVideo video;
  EXPECT_EQ(creation_error(video, window.id(), 64, 64, false), "d3d_error");
  setenv("DISPLAY", display.c_str(), 1);
}

}  // namespace
