// The pieces of a frame that every host of the core shares: the sample
// packing, the frame counter and the way a picture reaches the driver.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/codes.h"
#include "host/frame_counter.h"
#include "host/frame_present.h"
#include "host/sample_pack.h"

namespace {

TEST(SamplePack, KeepsTheLowSixteenBitsOfEachChannelInItsHalf) {
  const struct {
    std::int32_t left, right;
    std::uint32_t packed;
  } cases[] = {
      {0, 0, 0x00000000},
      {1, -1, 0x0001FFFF},
      {-1, 2, 0xFFFF0002},
      {-32768, 32767, 0x80007FFF},
      {0x12345, 0x6789A, 0x2345789A},  // FM values past 16 bits stay in their own half
      {-1, 0x10000, 0xFFFF0000},
      {-70000, -70000, 0xEE90EE90},
  };
  for (const auto& c : cases) EXPECT_EQ(pack_sample(c.left, c.right), c.packed) << c.left << "," << c.right;
}

TEST(FrameCounter, ShowsTheFramesOfThePreviousSecond) {
  FrameCounter counter;
  // Start-up second 100 closes no second: 0 until the boundary to 101, whose
  // first frame still counts with second 100.
  const struct {
    std::time_t now;
    std::uint32_t shown;
  } frames[] = {
      {100, 0}, {100, 0}, {100, 0}, {101, 4}, {101, 4}, {101, 4}, {101, 4}, {103, 4}, {103, 4},
  };
  for (const auto& f : frames) EXPECT_EQ(counter.count_frame(f.now), f.shown) << f.now;
  EXPECT_EQ(counter.count, 1u);
  EXPECT_EQ(counter.last_second, 103u);
}

// Records what the frame path asks of a driver; its surface carries a canary.
class RecordingVideo : public DrvVideo {
 public:
  bool lock(uint32_t*& pixels, int& pitch, int width, int height) override {
    calls += "lock(" + std::to_string(width) + "x" + std::to_string(height) + ")";
    if (!lends) return false;
    surface.assign(std::size_t(kPitch) * 300, 0xDEADBEEF);
    pixels = surface.data();
    pitch = kPitch * 4;
    return true;
  }
  void unlock() override { calls += "unlock"; }
  VideoResult present() override {
    calls += "present";
    return VideoResult::Ok;
  }
  void set_show_counter(bool) override {}
  void set_counter(unsigned) override {}

  static constexpr int kPitch = 1024;
  bool lends = true;
  std::string calls;
  std::vector<std::uint32_t> surface;
};

TEST(PresentFrame, RendersIntoTheLockedSurfaceThenUnlocksAndPresents) {
  ColorTables colors;
  colors.set_contrast(0);
  colors.set_brightness(0);
  RecordingVideo video;
  const std::vector<std::uint16_t> pixels(256 * 192, 0x3F);  // white
  ASSERT_TRUE(present_frame(colors, video, pixels.data(), 256, 192, ColorFormat::Sms));
  EXPECT_EQ(video.calls, "lock(256x192)unlockpresent");
  EXPECT_TRUE(colors.valid()) << "rebuilt before the first picture";
  EXPECT_EQ(video.surface[0] & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(video.surface[std::size_t(191) * RecordingVideo::kPitch + 255] & 0xFFFFFF, 0xFFFFFFu);
}

TEST(PresentFrame, TheNtscFilterAsksForItsWiderSurface) {
  ColorTables colors;
  colors.select_filter(ColorTables::Ntsc, 0);
  RecordingVideo video;
  const std::vector<std::uint16_t> pixels(256 * 192, 0);
  ASSERT_TRUE(present_frame(colors, video, pixels.data(), 256, 192, ColorFormat::Sms));
  EXPECT_EQ(video.calls, "lock(602x192)unlockpresent");
}

TEST(PresentFrame, AFailedLockDropsTheFrame) {
  ColorTables colors;
  RecordingVideo video;
  video.lends = false;
  const std::vector<std::uint16_t> pixels(16 * 16, 0);
  EXPECT_FALSE(present_frame(colors, video, pixels.data(), 16, 16, ColorFormat::Sms));
  EXPECT_EQ(video.calls, "lock(16x16)");
}

}  // namespace
