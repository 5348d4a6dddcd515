// The picture on each of the driver's roads: the scaled copy of a surface,
// and the textured quad with its textures in the default or managed pool.
#include <gtest/gtest.h>

#include "platform/video_injection.h"
#include "tests/video_driver/frames.h"

namespace {

// Parameter of the DVideoRoad suite. With stretch set, SetUp injects no capabilities, so
// dynamic_textures has no effect on that road; without it, dynamic_textures is copied into the
// injected VideoCaps.
struct Road {
  const char* name;
  bool stretch;
  bool dynamic_textures;
};
// gtest calls this to print the parameter, so failure messages and traces show the road's name.
void PrintTo(const Road& road, std::ostream* out) { *out << road.name; }

class DVideoRoad : public ::testing::TestWithParam<Road> {
 protected:
  // Runs before each test body, and so before the test creates its DVideo, which therefore sees
  // the injected capabilities.
  void SetUp() override {
    if (!GetParam().stretch) {
      VideoCaps caps;
      caps.dynamic_textures = GetParam().dynamic_textures;
      video_inject_caps(&caps);
    }
  }
  // Runs after every test, even a failed one, handing nullptr to the injection so the capabilities
  // set in SetUp do not reach the next test.
  void TearDown() override { video_inject_caps(nullptr); }

  // A windowed device filling the whole window.
  void open(DVideo& video, const TestWindow& window) {
    video.create(window.id(), window.width(), window.height(), false, false);
    // Without aspect correction a 256 x 192 frame fills a 512 x 384 window at exactly twice its
    // size, which the point-scaling test depends on.
    video.set_aspect(false);
  }
};

// x goes in the red byte, y in the green byte and a mix of both in the blue byte, so neighbouring
// pixels differ. For example, pattern(1, 2) is 0x010200 | (7 + 26) = 0x010221.
uint32_t pattern(int x, int y) { return uint32_t(x) << 16 | uint32_t(y) << 8 | uint32_t((x * 7 + y * 13) & 0xFF); }

TEST_P(DVideoRoad, PointScalingReplicatesEveryPixel) {
  TestWindow window(0, 0, 512, 384);
  DVideo video;
  open(video, window);
  video.set_filter(0);
  ASSERT_TRUE(show_frame(video, 256, 192, pattern));
  WindowPixels pixels = read_window(window.id(), 512, 384);
  int wrong = 0;
  for (int y = 0; y < 384; ++y)
    for (int x = 0; x < 512; ++x) wrong += pixels.at(x, y) != pattern(x / 2, y / 2);
  EXPECT_EQ(wrong, 0);
}

TEST_P(DVideoRoad, LinearScalingBlendsNeighboursAndPointDoesNot) {
  struct Case {
    int kind;
    bool blends;
  };
  // Only kind 1 may produce intermediate greys at the black-to-white edge; kinds 0 and 2 must give
  // none.
  for (Case c : {Case{1, true}, Case{0, false}, Case{2, false}}) {
    SCOPED_TRACE(c.kind);
    TestWindow window(0, 0, 512, 384);
    DVideo video;
    open(video, window);
    video.set_filter(c.kind);
    // Black left half, white right half.
    ASSERT_TRUE(show_frame(video, 256, 192, [](int x, int) { return x < 128 ? 0x000000u : 0xFFFFFFu; }));
    WindowPixels pixels = read_window(window.id(), 512, 384);
    int between = 0, previous = 0;
    for (int x = 0; x < 512; ++x) {
      int value = green(pixels.at(x, 100));
      EXPECT_GE(value, previous) << x;
      previous = value;
      between += value > 0 && value < 255;
    }
    EXPECT_EQ(between > 0, c.blends);
    EXPECT_EQ(green(pixels.at(0, 100)), 0);
    // The extra column repeats the edge, so the last one stays white.
    EXPECT_EQ(green(pixels.at(511, 100)), 255);
    // Column 300 maps to source column 150, which is at least 128 and so white, on the bottom row
    // too.
    EXPECT_EQ(green(pixels.at(300, 383)), 255);
  }
}

TEST_P(DVideoRoad, ScanlinesDarkenEveryOtherBand) {
  struct Case {
    int width, height;
    unsigned intensity;
    int band;  // 0: no dark bands
    int dark;  // value of white under a dark band
  };
  // The band height follows the window height: 384 gives 1, 960 gives 2, 1200 gives 3 and 200
  // gives no bands. Intensity 50 halves white to 128, 100 gives 0 and 0 leaves 255.
  for (Case c : {Case{640, 384, 50, 1, 128}, Case{640, 960, 50, 2, 128}, Case{640, 960, 100, 2, 0},
                 Case{1920, 1200, 50, 3, 128}, Case{320, 200, 50, 0, 255}, Case{640, 384, 0, 1, 255}}) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << c.intensity);
    TestWindow window(0, 0, c.width, c.height);
    DVideo video;
    open(video, window);
    video.set_scanlines(true, c.intensity);
    ASSERT_TRUE(show_frame(video, 256, 192, solid(0xFFFFFF)));
    WindowPixels pixels = read_window(window.id(), c.width, c.height);
    int wrong = 0;
    for (int y = 0; y < c.height; ++y) {
      // With a band of 2, rows 2 and 3 are dark and rows 0 and 1 bright; each checked pixel may be
      // off by 2.
      bool dark = c.band > 0 && (y / c.band) % 2 == 1;
      for (int x : {0, c.width / 2, c.width - 1}) wrong += std::abs(green(pixels.at(x, y)) - (dark ? c.dark : 255)) > 2;
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST_P(DVideoRoad, OnlyTheSourceRectangleIsScaled) {
  TestWindow window(0, 0, 640, 480);
  DVideo video;
  open(video, window);
  // The larger red frame comes first, so any red left in the window means more than the 256 x 192
  // source rectangle was scaled.
  ASSERT_TRUE(show_frame(video, 602, 240, solid(0xFF0000)));
  ASSERT_TRUE(show_frame(video, 256, 192, solid(0x00FF00)));
  WindowPixels pixels = read_window(window.id(), 640, 480);
  EXPECT_EQ(std::count(pixels.rgb.begin(), pixels.rgb.end(), 0x00FF00u), 640 * 480);
}

TEST_P(DVideoRoad, RecoversAfterADeviceLoss) {
  TestWindow window(0, 0, 640, 480);
  DVideo video;
  open(video, window);
  video.set_scanlines(true, 100);
  ASSERT_TRUE(show_frame(video, 256, 192, solid(0xFF0000)));

  // With 2 injected, each of the next two recovery attempts fails before the device comes back.
  video_inject_device_loss(2);
  EXPECT_EQ(video.present(), VideoResult::DeviceLost);
  uint32_t* pixels;
  int pitch;
  EXPECT_FALSE(video.lock(pixels, pitch, 256, 192));    // first reset refused
  EXPECT_EQ(video.present(), VideoResult::DeviceLost);  // second one too: nothing drawn
  // The failed presents draw nothing, so the red picture from before the loss is still there.
  EXPECT_EQ(read_window(window.id(), 640, 480).at(320, 100), 0xFF0000u);

  ASSERT_TRUE(show_frame(video, 256, 192, solid(0x0000FF)));
  WindowPixels after = read_window(window.id(), 640, 480);
  EXPECT_EQ(after.at(320, 100), 0x0000FFu);
  // Row 101 is odd, and scanlines at intensity 100 turn it black, as in the 640 x 384 case.
  EXPECT_EQ(after.at(320, 101), 0x000000u) << "scanlines come back with the device";
}

TEST_P(DVideoRoad, FullscreenAspectCentresAndClipsThePicture) {
  struct Case {
    int width, height;
    int destination_width, destination_x;
  };
  // At 1280 x 1024 the picture is 1364 wide and starts at (1280 - 1364) / 2 = -42, so both edges
  // are cut. Window column 0 then shows source column (0.5 + 42) * 256 / 1364 = 7.97, which
  // truncates to 7.
  for (Case c : {Case{800, 600, 800, 0}, Case{1280, 1024, 1364, -42}}) {
    SCOPED_TRACE(c.width);
    TestWindow window(0, 0, c.width, c.height);
    DVideo video;
    video.create(window.id(), c.width, c.height, false, true);
    video.set_aspect(true);
    ASSERT_TRUE(show_frame(video, 256, 192, columns));
    WindowPixels pixels = read_window(window.id(), c.width, c.height);
    for (int x : {0, 1, c.width / 3, c.width / 2, c.width - 2, c.width - 1}) {
      int expected = shown_column(x, c.destination_x, c.destination_width, 256);
      EXPECT_NEAR(red(pixels.at(x, c.height / 2)), expected, 1) << x;
      // The columns() picture puts 0x40 in green for every pixel, so green checks the colour
      // whatever the column.
      EXPECT_EQ(green(pixels.at(x, c.height / 2)), 0x40) << x;
    }
  }
}

// The name generator turns each road's name into the test-name suffix.
INSTANTIATE_TEST_SUITE_P(Roads, DVideoRoad,
                         ::testing::Values(Road{"stretch", true, true}, Road{"texture", false, true},
                                           Road{"managed", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
