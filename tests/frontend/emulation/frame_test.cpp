// One frame's pictures and samples through the host to recording drivers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/codes.h"
#include "core/sn76489.h"
#include "core/ym2413.h"
#include "frontend/settings/settings.h"
#include "host/sample_pack.h"
#include "tests/frontend/emulation/host_fixture.h"

class EmuHostProbe {
 public:
  static std::uint32_t shown_frames(const EmuHost& host, int index) { return host.counters[index & 1].shown; }
};

namespace {

using FrameTest = HostTest;

TEST_F(FrameTest, EachScreenArgumentReachesItsDriverAndCounter) {
  struct Case {
    int screen_arg;
    int driver;
  } cases[] = {{0, 0}, {1, 1}, {5, 1}};
  for (const Case& c : cases) {
    fakes.log.clear();
    const std::uint32_t other_before = EmuHostProbe::shown_frames(*host, 1 - c.driver);
    FakeDrivers::now += 1;  // every frame closes a second: the counter shows each count
    send(c.screen_arg);
    const std::string name = c.driver == 0 ? "screen1" : "screen2";
    const std::string other = c.driver == 0 ? "screen2" : "screen1";
    EXPECT_EQ(fakes.log.count(name + ".present"), 1) << "screen " << c.screen_arg;
    EXPECT_EQ(fakes.log.count(other), 0) << "screen " << c.screen_arg;
    EXPECT_EQ(EmuHostProbe::shown_frames(*host, 1 - c.driver), other_before) << "screen " << c.screen_arg;
  }
}

TEST_F(FrameTest, PictureGoesThroughTheColourTablesIntoTheLockedSurface) {
  send(0);
  EXPECT_EQ(fakes.log.matching("screen1."), (std::vector<std::string>{"screen1.set_counter 0", "screen1.lock 4x3",
                                                                      "screen1.unlock", "screen1.present"}));
  ColorTables reference;
  reference.rebuild();
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(screen(0).surface[y * 1024 + x], reference.table(ColorFormat::Sms).xrgb[frame[y * 4 + x]])
          << x << "," << y;
}

// While a cartridge runs outside a frame (the game waits), a picture setting
// shows at once on the last picture each screen was given, kept beyond the
// core's call; with nothing running, or once the screens were cleared, there
// is nothing to draw again.
TEST_F(FrameTest, AWaitingGameDrawsItsLastPicturesAgainWithNewSettings) {
  const std::vector<std::uint16_t> sent = frame;
  host->set_running(true);
  send(0);
  send(1);
  std::fill(frame.begin(), frame.end(), 0);  // the core's buffer is its own again
  fakes.log.clear();
  Settings::set_int(setting::video_brightness, 100);
  host->apply_color();
  EXPECT_EQ(fakes.log.count("screen1.present"), 1);
  EXPECT_EQ(fakes.log.count("screen2.present"), 1);
  ColorTables brighter;
  brighter.set_contrast(Settings::get_int(setting::video_contrast));
  brighter.set_brightness(100);
  brighter.set_gamma(Settings::get_int(setting::video_gamma));
  brighter.rebuild();
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x)
      for (int s = 0; s < 2; ++s)
        EXPECT_EQ(screen(s).surface[y * 1024 + x], brighter.table(ColorFormat::Sms).xrgb[sent[y * 4 + x]])
            << "screen " << s + 1 << " at " << x << "," << y;

  fakes.log.clear();
  host->apply_scanlines();
  host->apply_hw_filter();
  host->apply_sw_filter();
  EXPECT_EQ(fakes.log.count("screen1.present"), 3);

  host->set_running(false);
  fakes.log.clear();
  host->apply_color();
  EXPECT_EQ(fakes.log.count("screen1.present"), 0);

  host->set_running(true);
  host->clear_video();
  fakes.log.clear();
  host->show_last_pictures();
  EXPECT_EQ(fakes.log.count("screen1.present"), 0);
  EXPECT_EQ(fakes.log.count("screen2.present"), 0);
}

TEST_F(FrameTest, FailedLockNeitherRendersNorPresentsAndLaterFramesGoOn) {
  screen(0).lock_fails = true;
  send(0);
  EXPECT_EQ(fakes.log.count("screen1.unlock"), 0);
  EXPECT_EQ(fakes.log.count("screen1.present"), 0);
  screen(0).lock_fails = false;
  send(0);
  EXPECT_EQ(fakes.log.count("screen1.present"), 1);
}

TEST_F(FrameTest, CounterShowsZeroUntilTheFirstSecondBoundary) {
  for (int i = 0; i < 50; ++i) send(0);
  EXPECT_EQ(screen(0).counter, 0u);
  FakeDrivers::now += 1;
  send(0);  // the first frame of the new second still counts with the old one
  EXPECT_EQ(screen(0).counter, 51u);
  for (int i = 0; i < 9; ++i) send(0);
  EXPECT_EQ(screen(0).counter, 51u);
  FakeDrivers::now += 1;
  send(0);
  EXPECT_EQ(screen(0).counter, 10u);
}

TEST_F(FrameTest, SoundChipsGoToTheirBuffersAndOtherSourcesAreDropped) {
  host->audio_sample(-1, 2, 0);
  host->audio_sample(3, -4, 2);
  host->audio_sample(5, 6, 3);
  host->audio_sample(7, 8, -1);
  EXPECT_EQ(sound(0).frames, (std::vector<std::uint32_t>{0xFFFF0002u}));
  EXPECT_EQ(sound(1).frames, (std::vector<std::uint32_t>{0x0003FFFCu}));
}

// One emulated second of FM tone at the chip's own rate for `region` gives
// buffer B as many frames as the tone chip gives buffer A in that second
// (44,077.95 at the NTSC clock, not a round 44,100), so neither buffer drains
// while the other paces.
TEST_F(FrameTest, OneSecondOfFmGivesAsManyFramesAsTheToneChip) {
  for (int region : {Region::Usa, Region::Europe}) {
    sound(1).frames.clear();
    host->apply_fm_rate(region);
    const double rate = YM2413::sample_rate(region);
    const long inputs = std::lround(rate);
    EXPECT_NEAR(rate, region == Region::Europe ? 49262 : 49716, 1);
    for (long i = 0; i < inputs; ++i) {
      const int v = static_cast<int>(20000 * std::sin(i * 2 * 3.14159265 * 440 / rate));
      host->audio_sample(v, v, 1);
    }
    const double tone_rate = SN76489::delivered_rate(YM2413::clock_rate(region));
    EXPECT_NEAR(tone_rate, region == Region::Europe ? 44108.85 : 44077.95, 0.01);
    EXPECT_NEAR(static_cast<double>(sound(1).frames.size()), tone_rate, 2) << "region " << region;
    EXPECT_TRUE(sound(0).frames.empty());
  }
}

TEST_F(FrameTest, LoudFmIsClampedNotWrapped) {
  host->apply_fm_rate(Region::Usa);
  for (int i = 0; i < 16; ++i) host->audio_sample(40000, 40000, 1);
  ASSERT_FALSE(sound(1).frames.empty());
  EXPECT_EQ(sound(1).frames.back(), pack_sample(32767, 32767));
}

}  // namespace
