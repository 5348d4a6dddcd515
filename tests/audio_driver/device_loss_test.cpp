// The sound driver when its device goes away and comes back, and after the
// writer fell behind, against a model device clock: while the device is
// lost the monotonic clock (the model's) paces the writer.
#include "host/dsound.h"
#include "tests/audio_driver/counted_stream.h"
#include "tests/support/model_device.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr unsigned kRate = 44100;
constexpr unsigned kBlock = 441;
// The newest frame heard is known to a device period.
constexpr double kPeriodMs = 256 * 1000.0 / kRate;

struct Rig {
  ModelClock clock;
  std::vector<ModelDevice*> devices;
  unsigned delay = 0;
  std::vector<std::unique_ptr<DSound>> sounds;
  Counter stream;

  // Buffers that pace one emulation, as the tone chip's and the FM's do.
  void create(int count, unsigned speed = 100, int correction = 0) {
    for (int i = 0; i < count; ++i) {
      sounds.push_back(std::make_unique<DSound>(
          [this] {
            auto device = std::make_unique<ModelDevice>(clock, 256, delay);
            devices.push_back(device.get());
            return device;
          },
          clock));
      sounds.back()->create(0, speed, correction);
    }
  }
  // Seconds of the stream, as the emulation makes them, into every buffer.
  void run(double seconds) { run_samples(static_cast<unsigned>(seconds * kRate)); }
  void run_samples(unsigned samples) {
    for (unsigned i = 0; i < samples; ++i) {
      const std::uint32_t frame = stream.next();
      for (auto& sound : sounds) sound->write_sample(frame);
    }
  }
  double seconds() { return static_cast<double>(clock.now()) / 1e9; }
  void lose() {
    for (ModelDevice* device : devices) device->lose();
  }
  void come_back() {
    for (ModelDevice* device : devices) device->come_back();
  }
  // How far the newest frame written lies ahead of the newest one heard.
  double lead_ms(int device = 0) const {
    const auto& heard = devices[device]->heard;
    for (auto it = heard.rbegin(); it != heard.rend(); ++it)
      if (*it != 0) return (stream.n - *it) * 1000.0 / kRate;
    return -1;
  }
};

// Every sounding frame heard is newer than the one before it: nothing is
// heard twice and nothing old comes back. Returns the silent frames heard
// between the first and the last sounding one.
std::size_t silence_inside(const std::vector<std::uint32_t>& heard, std::size_t from = 0) {
  std::uint32_t last = 0;
  std::size_t silent = 0, pending = 0;
  for (std::size_t i = from; i < heard.size(); ++i) {
    if (heard[i] == 0) {
      pending += last != 0;
      continue;
    }
    EXPECT_GT(heard[i], last) << "heard again or out of order at " << i;
    last = heard[i];
    silent += pending;
    pending = 0;
  }
  return silent;
}

}  // namespace

// From the moment the device is lost the clock paces the writer at the
// buffer's rate, speed and frequency correction applied, and the lost
// device takes nothing.
TEST(DeviceLoss, ALostDeviceIsPacedByTheClockAtTheRate) {
  struct Case {
    unsigned speed;
    int correction;
  };
  for (const Case c : {Case{100, 0}, {150, 0}, {50, -300}, {200, 300}}) {
    Rig rig;
    rig.create(1, c.speed, c.correction);
    rig.run(1);
    rig.lose();
    const std::size_t heard = rig.devices[0]->heard.size();
    const double start = rig.seconds();
    rig.run(5);
    const unsigned rate = sound_geometry(44100 + c.correction, c.speed, 120).rate;
    EXPECT_NEAR(rig.seconds() - start, 5.0 * kRate / rate, 0.02) << c.speed;
    EXPECT_EQ(rig.devices[0]->heard.size(), heard) << c.speed;
  }
}

// When the device opens again the sound resumes with the writer's usual
// lead, in order, with nothing of what was written while it was away.
TEST(DeviceLoss, ADeviceThatComesBackResumesWithTheLead) {
  for (const unsigned delay : {0u, 882u}) {
    Rig rig;
    rig.delay = delay;
    rig.create(1);
    rig.run(2);
    const double before = rig.lead_ms();
    rig.lose();
    rig.run(2);
    rig.come_back();
    const std::uint32_t back_at = rig.stream.n;
    const std::size_t heard_at = rig.devices[0]->heard.size();
    const double start = rig.seconds();
    rig.run(3);
    ModelDevice& device = *rig.devices[0];
    EXPECT_EQ(device.reopens, 1u) << delay;
    EXPECT_NEAR(rig.seconds() - start, 3.0, 0.02) << delay;
    EXPECT_NEAR(rig.lead_ms(), before, kPeriodMs) << delay;
    // What plays after the return was written after it (a partial block
    // at most before), and plays whole.
    std::uint32_t first = 0;
    for (std::size_t i = heard_at; i < device.heard.size() && first == 0; ++i) first = device.heard[i];
    EXPECT_GT(first + kBlock, back_at) << delay;
    EXPECT_LE(first, back_at + 1) << delay;
    EXPECT_EQ(silence_inside(device.heard, heard_at), 0u) << delay;
    EXPECT_EQ(device.short_periods, 0u) << delay;
    EXPECT_EQ(device.overruns(), 0u) << delay;
  }
}

// A stream opened anew on a new server may take nothing for a while after
// it opened. The clock goes on pacing until it does, so no frame waits for
// it (waiting, the writer was held for the whole watchdog), and the sound
// then resumes with the lead.
TEST(DeviceLoss, AReopenedDeviceThatStartsLateHoldsNoFrame) {
  constexpr unsigned kFrameSamples = 735;
  constexpr int kFrames = 300;
  for (const int late_ms : {0, 300, 1000}) {
    Rig rig;
    rig.create(1);
    rig.run(2);
    const double lead = rig.lead_ms();
    rig.lose();
    rig.run(2);
    rig.come_back();
    rig.devices[0]->start_at(rig.clock.now() + std::int64_t{late_ms} * 1'000'000);
    const std::size_t heard_at = rig.devices[0]->heard.size();
    const double start = rig.seconds();
    double longest_ms = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
      const double before = rig.seconds();
      rig.run_samples(kFrameSamples);
      longest_ms = std::max(longest_ms, (rig.seconds() - before) * 1000);
    }
    EXPECT_NEAR(rig.seconds() - start, double{kFrames} * kFrameSamples / kRate, 0.02) << late_ms;
    EXPECT_LT(longest_ms, kFrameSamples * 1000.0 / kRate + 10) << late_ms;
    EXPECT_EQ(rig.devices[0]->reopens, 1u) << late_ms;
    EXPECT_NEAR(rig.lead_ms(), lead, kPeriodMs) << late_ms;
    EXPECT_EQ(silence_inside(rig.devices[0]->heard, heard_at), 0u) << late_ms;
  }
}

// With the FM unit on, both buffers come back on the one clock: the same
// frame plays on both at the same moment, and neither runs dry after.
TEST(DeviceLoss, BothBuffersOfTheFmUnitComeBackTogether) {
  Rig rig;
  rig.create(2);
  rig.run(2);
  rig.lose();
  rig.run(1.5);
  rig.come_back();
  const std::uint32_t back_at = rig.stream.n;
  rig.run(1);
  const std::uint64_t shorts = rig.devices[0]->short_periods + rig.devices[1]->short_periods;
  rig.run(10);
  EXPECT_EQ(rig.devices[0]->short_periods + rig.devices[1]->short_periods, shorts);
  const auto& a = rig.devices[0]->heard;
  const auto& b = rig.devices[1]->heard;
  ASSERT_EQ(a.size(), b.size());
  // Where the newest frame both heard lies in each: the same moment, within
  // a pace step.
  std::size_t at_a = a.size(), at_b = b.size();
  while (at_a > 0 && a[at_a - 1] == 0) --at_a;
  const std::uint32_t frame = a[at_a - 1];
  while (at_b > 0 && b[at_b - 1] != frame) --at_b;
  ASSERT_GT(at_b, 0u);
  EXPECT_GT(frame, back_at);
  EXPECT_LE(at_a > at_b ? at_a - at_b : at_b - at_a, kBlock / 8);
  EXPECT_EQ(rig.devices[0]->overruns() + rig.devices[1]->overruns(), 0u);
  EXPECT_EQ(rig.devices[0]->reopens + rig.devices[1]->reopens, 2u);
}

// A device that comes and goes ten times in a minute: the emulation keeps
// real time throughout, each return plays with the usual lead and nothing
// stale, and nothing piles up.
TEST(DeviceLoss, ADeviceThatComesAndGoesTenTimesInAMinute) {
  Rig rig;
  rig.create(1);
  rig.devices[0]->heard.reserve(70 * kRate);
  rig.run(1);
  const double lead = rig.lead_ms();
  std::size_t memory_after_first = 0;
  double round_start = rig.seconds();
  for (int round = 0; round < 10; ++round) {
    rig.lose();
    rig.run(2.5);
    rig.come_back();
    rig.run(3);
    // 5.5 s of sound made in 5.5 s, to a pace step.
    EXPECT_NEAR(rig.seconds() - round_start, 5.5, 0.0015) << round;
    round_start = rig.seconds();
    EXPECT_NEAR(rig.lead_ms(), lead, kPeriodMs) << round;
    if (round == 0) memory_after_first = mallinfo2().uordblks;
  }
  EXPECT_EQ(rig.devices[0]->reopens, 10u);
  silence_inside(rig.devices[0]->heard);
  EXPECT_LT(mallinfo2().uordblks, memory_after_first + 64 * 1024);
}

// A stall of the emulation shorter than the sound queued leaves no gap. After
// one longer than that, the gap lasts only as long as the device had nothing
// to play; the lead then grows by a block, so the same stall again leaves
// none, and after half a minute of calm the lead is back where it was.
TEST(DeviceLoss, TheLeadGrowsAfterAnUnderrunAndShrinksWhenCalm) {
  Rig rig;
  rig.delay = 882;  // a server holding 20 ms: 90 ms of lead in the ring
  rig.create(1);
  rig.run(2);
  const double lead = rig.lead_ms();
  ModelDevice& device = *rig.devices[0];
  std::size_t heard = device.heard.size();
  rig.clock.advance(std::chrono::milliseconds(75));
  rig.run(2);
  EXPECT_EQ(silence_inside(device.heard, heard), 0u);
  heard = device.heard.size();
  rig.clock.advance(std::chrono::milliseconds(110));
  rig.run(2);
  const double gap_ms = silence_inside(device.heard, heard) * 1000.0 / kRate;
  EXPECT_GT(gap_ms, 0.0);
  EXPECT_LT(gap_ms, 110 - 80 + 6.0);
  EXPECT_NEAR(rig.lead_ms(), lead + 10, kPeriodMs);
  heard = device.heard.size();
  rig.clock.advance(std::chrono::milliseconds(90));
  rig.run(2);
  EXPECT_EQ(silence_inside(device.heard, heard), 0u);
  rig.run(31);
  EXPECT_NEAR(rig.lead_ms(), lead, kPeriodMs);
}

// A device whose cursor stands still while it reports itself playing (SDL's
// PipeWire back end when the daemon ends): the clock paces at once, the
// device is given up once it stood still past the bound, and a new one plays
// once the server is back. One that moves again in time is kept; so is one
// that stands still for a while soon after it opened (a new stream whose
// server starts it late).
TEST(DeviceLoss, ADeviceThatStandsStillIsGivenUpPastTheBound) {
  struct Case {
    const char* name;
    double played_s;  // before it stands still, since it opened
    double still_s;
    unsigned drops;
  };
  for (const Case c : {Case{"playing, then gone", 6, 30, 1},
                       {"playing, still for a second", 6, 1, 0},
                       {"new, still for two seconds", 0.3, 2, 0},
                       {"new, then gone", 0.3, 30, 1}}) {
    Rig rig;
    rig.create(1);
    rig.run(c.played_s);
    const double lead = rig.lead_ms();
    ModelDevice& device = *rig.devices[0];
    const std::int64_t still_until = rig.clock.now() + static_cast<std::int64_t>(c.still_s * 1e9);
    device.start_at(still_until);
    const double start = rig.seconds();
    rig.run(std::min(c.still_s, 8.0));
    // The emulation kept real time throughout, held nowhere for the watchdog.
    EXPECT_NEAR(rig.seconds() - start, std::min(c.still_s, 8.0), 0.3) << c.name;
    EXPECT_EQ(device.drops, c.drops) << c.name;
    if (c.drops == 0) {
      // It plays again with the lead, where it stood.
      rig.run(3);
      EXPECT_EQ(device.reopens, 0u) << c.name;
      EXPECT_NEAR(rig.lead_ms(), lead, kPeriodMs) << c.name;
      continue;
    }
    // The server comes back: within the next look the new device plays,
    // with the lead, from what was written after it.
    device.start_at(0);
    rig.come_back();
    const std::uint32_t back_at = rig.stream.n;
    const std::size_t heard_at = device.heard.size();
    rig.run(3);
    EXPECT_EQ(device.reopens, 1u) << c.name;
    std::uint32_t first = 0;
    for (std::size_t i = heard_at; i < device.heard.size() && first == 0; ++i) first = device.heard[i];
    EXPECT_GT(first + kBlock, back_at) << c.name;
    EXPECT_EQ(silence_inside(device.heard, heard_at), 0u) << c.name;
    EXPECT_NEAR(rig.lead_ms(), lead, kPeriodMs) << c.name;
  }
}
