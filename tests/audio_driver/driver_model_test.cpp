// The sound driver's bookkeeping against a model device clock: no device,
// no real time; every wait of the driver moves the model's clock on.
#include "host/dsound.h"
#include "platform/audio_clock_ring.h"
#include "tests/audio_driver/counted_stream.h"
#include "tests/support/model_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr unsigned kRate = 44100;
constexpr unsigned kBlock = 441;
// Samples of one emulated frame at 60 frames a second.
constexpr unsigned kFrameSamples = kRate / 60;

double ms(std::int64_t ns) { return static_cast<double>(ns) / 1e6; }

struct Rig {
  ModelClock clock;
  std::vector<ModelDevice*> devices;
  unsigned period = 256, delay = 0, burst = 1;
  std::unique_ptr<DSound> make() {
    return std::make_unique<DSound>(
        [this] {
          auto device = std::make_unique<ModelDevice>(clock, period, delay, burst);
          devices.push_back(device.get());
          return device;
        },
        clock);
  }
};

// Times at which each emulated frame's samples had all been taken.
std::vector<std::int64_t> frame_releases(Rig& rig, DSound& sound, Counter& stream, int frames) {
  std::vector<std::int64_t> at;
  for (int f = 0; f < frames; ++f) {
    for (unsigned i = 0; i < kFrameSamples; ++i) sound.write_sample(stream.next());
    at.push_back(rig.clock.now());
  }
  return at;
}

std::vector<double> intervals(const std::vector<std::int64_t>& at, std::size_t skip) {
  std::vector<double> out;
  for (std::size_t i = skip + 1; i < at.size(); ++i) out.push_back(ms(at[i] - at[i - 1]));
  return out;
}

}  // namespace

// The cursor moves on between a device's periods with its clock, never past
// what the device took and never back.
TEST(DeviceClock, CursorMovesWithTheClockBetweenPeriods) {
  DeviceClock clock;
  clock.set_rate(kRate);
  clock.restart(0);
  EXPECT_EQ(clock.cursor(1'000'000), 0u);  // nothing taken yet
  clock.period(10'000'000, 0, 256);
  struct Case {
    std::int64_t at;
    std::uint64_t cursor;
  };
  for (const Case c : {Case{10'000'000, 0}, {11'000'000, 44}, {12'902'494, 127}, {15'804'988, 255}, {40'000'000, 256}})
    EXPECT_EQ(clock.cursor(c.at), c.cursor) << c.at;
  clock.period(16'000'000, 200, 256);  // a device that went back would not move the cursor back
  EXPECT_EQ(clock.cursor(16'000'000), 256u);
  clock.period(17'000'000, 512, 256);
  EXPECT_EQ(clock.cursor(17'000'000 + 2'267'574), 612u);
}

// A device period of 512 frames at a time used to free blocks 0, 11.6, 23.2
// or 34.8 ms apart; with the cursor moving between periods and the writer
// held every few hundred frames, each emulated frame is let go as its sound
// falls due, also when a server asks for several periods at once.
TEST(DriverModel, FramesAreReleasedAtAnEvenPace) {
  struct Case {
    unsigned period, burst;
  };
  for (const Case c : {Case{256, 1}, {512, 1}, {1024, 1}, {256, 2}, {256, 3}}) {
    const unsigned period = c.period;
    Rig rig;
    rig.period = period;
    rig.burst = c.burst;
    auto sound = rig.make();
    sound->create(0, 100, 0);
    Counter stream;
    const auto gaps = intervals(frame_releases(rig, *sound, stream, 240), 20);
    for (double gap : gaps) {
      ASSERT_GT(gap, 13.0) << "period " << period << " burst " << c.burst;
      ASSERT_LT(gap, 20.5) << "period " << period << " burst " << c.burst;
    }
    EXPECT_EQ(rig.devices[0]->short_periods, 0u);
    EXPECT_EQ(rig.devices[0]->overruns(), 0u);
  }
}

// The newest frame written lies about 110 ms ahead of the cursor, of which
// the device's own buffer holds its part.
TEST(DriverModel, SoundLiesAboutElevenBlocksAheadOfThePicture) {
  for (unsigned delay : {0u, 1764u}) {
    Rig rig;
    rig.delay = delay;
    auto sound = rig.make();
    sound->create(0, 100, 0);
    Counter stream;
    frame_releases(rig, *sound, stream, 120);
    ModelDevice& device = *rig.devices[0];
    // Frame n plays when the cursor reaches it a lap of 12 blocks later.
    const double written = stream.n + 12.0 * kBlock;
    const double lead_ms = (written - device.cursor() / 4.0) * 1000 / kRate + delay * 1000.0 / kRate;
    EXPECT_GT(lead_ms, 107.0) << delay;
    EXPECT_LT(lead_ms, 113.0) << delay;
  }
}

// However the writer goes on, it never writes over a block the device has
// not played, and its pace follows speed and frequency correction.
TEST(DriverModel, WaitForRoomFollowsTheRate) {
  struct Case {
    unsigned speed;
    int correction;
  };
  for (const Case c : {Case{100, 0}, {150, 0}, {50, -300}, {200, 300}}) {
    Rig rig;
    auto sound = rig.make();
    sound->create(0, c.speed, c.correction);
    Counter stream;
    const unsigned rate = sound_geometry(44100 + c.correction, c.speed, 120).rate;
    const std::int64_t start = rig.clock.now();
    for (unsigned i = 0; i < 5 * kRate; ++i) sound->write_sample(stream.next());
    // Five seconds of samples played at `rate` after the 12 silent blocks of
    // a fresh ring, less the 11 blocks of lead.
    const unsigned block = sound_geometry(44100 + c.correction, c.speed, 120).block_frames;
    const double seconds = ms(rig.clock.now() - start) / 1000;
    EXPECT_NEAR(seconds, (5.0 * kRate + block) / rate, 0.003) << c.speed;
    EXPECT_EQ(rig.devices[0]->overruns(), 0u);
    EXPECT_EQ(rig.devices[0]->short_periods, 0u);
  }
}

// A writer that stalls longer than the sound queued leaves a gap no longer
// than the device had nothing to play; the device plays silence where
// nothing new was written, never the old ring a second time, and every frame
// it plays it plays once, in order.
TEST(DriverModel, StallPlaysSilenceThenRestartsAtTheCursor) {
  for (int stall_ms : {60, 130, 240, 1000}) {
    Rig rig;
    auto sound = rig.make();
    sound->create(0, 100, 0);
    Counter stream;
    for (unsigned i = 0; i < kRate; ++i) sound->write_sample(stream.next());
    rig.clock.advance(std::chrono::milliseconds(stall_ms));
    for (unsigned i = 0; i < kRate; ++i) sound->write_sample(stream.next());
    for (unsigned i = 0; i < 13 * kBlock; ++i) sound->write_sample(0);
    const ModelDevice& device = *rig.devices[0];
    std::uint32_t last = 0;
    std::size_t sounding = 0, silent_inside = 0;
    for (std::uint32_t frame : device.heard) {
      if (frame == 0) {
        silent_inside += last != 0 && last < stream.n;
        continue;
      }
      const std::uint32_t n = frame;
      if (n > stream.n) continue;  // the flush
      ASSERT_GT(n, last) << "frame " << n << " played again or out of order, stall " << stall_ms;
      last = n;
      ++sounding;
    }
    EXPECT_EQ(last, stream.n) << stall_ms;
    if (stall_ms < 100) {
      // Within the ring's lead: nothing is lost and nothing is heard missing.
      EXPECT_EQ(sounding, 2u * kRate) << stall_ms;
      EXPECT_EQ(silent_inside, 0u) << stall_ms;
    } else {
      // Silence only for as long as the device had nothing to play: the
      // stall less the 100-110 ms queued, give or take a block and a period.
      const double silent_ms = static_cast<double>(silent_inside) * 1000 / kRate;
      EXPECT_GT(silent_ms, stall_ms - 115.0) << stall_ms;
      EXPECT_LT(silent_ms, stall_ms - 100.0 + 16.0) << stall_ms;
      if (stall_ms < 200) {
        // Caught up: the frames whose turn passed are dropped, so the sound
        // after the gap keeps its place.
        EXPECT_NEAR(static_cast<double>(sounding + silent_inside), 2.0 * kRate, kBlock) << stall_ms;
      } else {
        // Started again at the device: at most the block under it is lost.
        EXPECT_GE(sounding, 2u * kRate - 2 * kBlock) << stall_ms;
      }
    }
    // Only what the restart wrote behind the device's read position is
    // written over again before the device comes round to it.
    EXPECT_LE(device.overruns(), stall_ms < 100 ? 0u : 2u * kBlock) << stall_ms;
  }
}

// Two buffers pace one emulation (the tone chip's and the FM's). When one
// device starts late, the other buffer runs dry once; restarting at the
// cursor itself it could never win its lead back, since the late one holds
// the emulation, and ran dry from then on. It restarts with its lead.
TEST(DriverModel, TwoBuffersOnOneClockRecoverFromALateStart) {
  for (int late_ms : {0, 60, 150}) {
    Rig rig;
    auto a = rig.make(), b = rig.make();
    a->create(0, 100, 0);
    b->create(0, 100, 0);
    rig.devices[1]->start_at(late_ms * 1'000'000);
    Counter stream;
    std::vector<std::uint64_t> shorts;
    for (int second = 0; second < 10; ++second) {
      for (unsigned i = 0; i < kRate; ++i) {
        const std::uint32_t frame = stream.next();
        a->write_sample(frame);
        b->write_sample(frame);
      }
      shorts.push_back(rig.devices[0]->short_periods + rig.devices[1]->short_periods);
    }
    // Whatever the start cost, nothing runs dry after the first second.
    EXPECT_EQ(shorts.back(), shorts.front()) << late_ms;
    EXPECT_EQ(rig.devices[0]->overruns() + rig.devices[1]->overruns(), 0u) << late_ms;
  }
}

// Without a device the cursor is the monotonic clock's, at the buffer's
// rate: the speed and the frequency correction still set the pace.
namespace {

class FakeTime final : public MonotonicClock {
 public:
  std::int64_t now() override { return now_; }
  void sleep_until(std::int64_t time) override { now_ = std::max(now_, time); }
  std::int64_t now_ = 5'000'000'000;
};

}  // namespace

TEST(DriverModel, WithoutADeviceTheMonotonicClockPaces) {
  struct Case {
    unsigned speed;
    int correction;
  };
  for (const Case c : {Case{100, 0}, {150, 0}, {50, -300}, {100, 300}}) {
    FakeTime time;
    DSound sound([&time] { return std::make_unique<ClockRing>(time); });
    sound.create(0, c.speed, c.correction);
    ASSERT_TRUE(sound.has_buffer());
    const unsigned rate = sound_geometry(44100 + c.correction, c.speed, 120).rate;
    const std::int64_t start = time.now_;
    // 600 frames of the tone chip's 44,077.6 samples an emulated second.
    constexpr double kFrameRate = 59.9227, kToneRate = 44077.6;
    const auto samples = static_cast<unsigned>(600 / kFrameRate * kToneRate);
    for (unsigned i = 0; i < samples; ++i) sound.write_sample(0x00010001u);
    // The fresh ring's silence and the writer's lead differ by one block.
    const double block = sound_geometry(44100 + c.correction, c.speed, 120).block_frames;
    const double seconds = ms(time.now_ - start) / 1000 - block / rate;
    const double fps = 600 / seconds;
    EXPECT_NEAR(fps, kFrameRate * c.speed / 100 * (44100.0 + c.correction) / kToneRate, 0.05) << c.speed;
  }
}
