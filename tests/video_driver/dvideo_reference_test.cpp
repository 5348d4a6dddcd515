// A present clears only what its picture leaves uncovered and, on SDL's
// software renderer, scales a point-filtered picture itself. The window must
// show, pixel for pixel, what it showed when every present cleared the whole
// target and SDL scaled every picture: at every size, on each filter, with
// scanlines, the counter and messages over the picture, in fullscreen and
// after a resize.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "platform/video_injection.h"
#include "tests/video_driver/frames.h"

namespace {

struct Case {
  const char* name;
  int window_width, window_height;  // the window, made fullscreen or not
  int width, height;                // what the device is created with
  bool fullscreen, aspect;
  int source_width, source_height;  // 602: the NTSC filter's width
  int filter;                       // 0 point, 1 linear
  bool scanlines;
};
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// Every frame different, so a pixel left from an earlier one shows.
Picture frame_picture(int frame) {
  return [frame](int x, int y) {
    return uint32_t((x * 3 + frame * 40) & 0xFF) << 16 | uint32_t((y * 5 + frame * 70) & 0xFF) << 8 |
           (uint32_t((x ^ y) + frame * 90) & 0xFF);
  };
}

constexpr int frames = 5;

// What the window shows after each present of the same frames, the messages
// and the counter among them.
std::vector<WindowPixels> shown(const Case& c, bool reference) {
  video_inject_reference_path(reference);
  TestWindow window(0, 0, c.window_width, c.window_height);
  DVideo video;
  video.create(window.id(), c.width, c.height, false, c.fullscreen);
  video.set_aspect(c.aspect);
  video.set_filter(c.filter);
  video.set_scanlines(c.scanlines, 60);
  video.set_show_counter(true);
  std::vector<WindowPixels> result;
  for (int frame = 0; frame < frames; ++frame) {
    video.set_counter(unsigned(100 + frame * 11));
    if (frame == 1) video.show_message("State saved 3", 2, frame == 1);
    // A frame of another size halfway, as a switch to the NTSC filter gives.
    int source_width = frame == 3 ? c.source_width / 2 : c.source_width;
    EXPECT_TRUE(show_frame(video, source_width, c.source_height, frame_picture(frame))) << frame;
    result.push_back(read_window(window.id(), c.window_width, c.window_height));
  }
  video_inject_reference_path(false);
  return result;
}

int differing_pixels(const WindowPixels& a, const WindowPixels& b) {
  int count = 0;
  for (size_t i = 0; i < a.rgb.size(); ++i) count += a.rgb[i] != b.rgb[i];
  return count;
}

class DVideoReference : public ::testing::TestWithParam<Case> {};

TEST_P(DVideoReference, WindowShowsWhatTheReferenceRoadShowed) {
  const Case& c = GetParam();
  std::vector<WindowPixels> reference = shown(c, true);
  std::vector<WindowPixels> partial = shown(c, false);
  ASSERT_EQ(reference.size(), partial.size());
  for (size_t frame = 0; frame < reference.size(); ++frame)
    EXPECT_EQ(differing_pixels(reference[frame], partial[frame]), 0) << "frame " << frame;
}

// Window and fullscreen sizes by filter: the direct filter's 256 x 192 and
// 284 x 242 (the frame with its border), the NTSC filter's 602 and 665
// wide, point and linear, with and without scanlines; fullscreen as the back
// buffer of the window's size, scaled onto a larger window (letterboxed),
// and with aspect correction narrower and wider than the window.
INSTANTIATE_TEST_SUITE_P(
    Sizes, DVideoReference,
    ::testing::Values(
        Case{"w320x240_direct_point", 320, 240, 320, 240, false, false, 256, 192, 0, false},
        Case{"w320x240_ntsc_linear_scanlines", 320, 240, 320, 240, false, false, 602, 192, 1, true},
        Case{"w640x480_direct_point_scanlines", 640, 480, 640, 480, false, false, 256, 192, 0, true},
        Case{"w640x480_ntsc_point", 640, 480, 640, 480, false, false, 602, 192, 0, false},
        Case{"w1280x960_direct_point", 1280, 960, 1280, 960, false, false, 256, 192, 0, false},
        Case{"w1280x960_direct_linear_scanlines", 1280, 960, 1280, 960, false, false, 256, 192, 1, true},
        Case{"w1280x960_ntsc_linear", 1280, 960, 1280, 960, false, false, 602, 192, 1, false},
        Case{"w1280x960_ntsc_point_scanlines", 1280, 960, 1280, 960, false, false, 602, 192, 0, true},
        Case{"w768x576_gamegear_point", 768, 576, 768, 576, false, true, 160, 144, 0, false},
        Case{"w480x360_direct_point", 480, 360, 480, 360, false, false, 256, 192, 0, true},
        Case{"w1120x840_ntsc_point", 1120, 840, 1120, 840, false, false, 602, 192, 0, false},
        Case{"w1600x1200_direct_point_scanlines", 1600, 1200, 1600, 1200, false, false, 256, 192, 0, true},
        Case{"w1600x1200_ntsc_point", 1600, 1200, 1600, 1200, false, false, 602, 192, 0, false},
        Case{"w1440x1080_gamegear_point", 1440, 1080, 1440, 1080, false, false, 160, 144, 0, false},
        Case{"f800x600_on_1280x1024_point", 1280, 1024, 800, 600, true, false, 256, 192, 0, false},
        Case{"f800x600_on_1280x1024_ntsc_scanlines", 1280, 1024, 800, 600, true, false, 602, 192, 1, true},
        Case{"f1280x1024_direct_point_scanlines", 1280, 1024, 1280, 1024, true, false, 256, 192, 0, true},
        Case{"f1280x1024_ntsc_linear", 1280, 1024, 1280, 1024, true, false, 602, 192, 1, false},
        Case{"f1280x1024_aspect_wider", 1280, 1024, 1280, 1024, true, true, 256, 192, 0, true},
        Case{"f1280x720_aspect_narrower", 1280, 720, 1280, 720, true, true, 602, 192, 1, true},
        Case{"f1280x800_on_1280x1024_aspect", 1280, 1024, 1280, 800, true, true, 256, 192, 0, false},
        Case{"f1920x1080_direct_point", 1920, 1080, 1920, 1080, true, false, 256, 192, 0, true},
        Case{"f1920x1200_ntsc_point", 1920, 1200, 1920, 1200, true, false, 602, 192, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A window made larger elsewhere shows black beside the picture at once and
// keeps showing it, whatever the larger window held before.
TEST(DVideoReferenceResize, WindowMadeLargerShowsBlackBesideThePicture) {
  TestWindow window(0, 0, 320, 240);
  DVideo video;
  video.create(window.id(), 320, 240, false, false);
  video.set_aspect(false);
  ASSERT_TRUE(show_frame(video, 256, 192, solid(0xFFFFFF)));
  window.resize(400, 300);
  // The change reaches the device's own connection in the server's time.
  bool followed = false;
  for (int tries = 0; tries < 100 && !followed; ++tries) {
    ASSERT_TRUE(show_frame(video, 256, 192, solid(0x00FF00)));
    followed = read_window(window.id(), 400, 300).at(399, 299) == 0x000000u;
  }
  ASSERT_TRUE(followed);
  for (int frame = 0; frame < 3; ++frame) {
    ASSERT_TRUE(show_frame(video, 256, 192, frame_picture(frame)));
    WindowPixels pixels = read_window(window.id(), 400, 300);
    EXPECT_EQ(pixels.at(319, 239), frame_picture(frame)(255, 191)) << frame;
    EXPECT_EQ(lit_pixels(pixels, 320, 0, 400, 300) + lit_pixels(pixels, 0, 240, 320, 300), 0) << frame;
  }
}

}  // namespace
