// The band-limited buffer: its sizes and rates, the kernel's balance, the
// shape of a step and the limits its assertions guard.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "lib/band_buffer/band_buffer.h"
#include "lib/band_buffer/band_synthesizer.h"

namespace {

constexpr long ntsc_clock = 3579545;
constexpr long pal_clock = 3546893;
constexpr double psg_volume = 0.000830078125;

// One synthesizer feeding one buffer at 44100 Hz, 250 ms long, with bass at 180 Hz; read finishes
// the given number of 16-clock frames and takes every sample they made available.
struct Channel {
  Band_Buffer buffer;
  Band_Synthesizer synth;
  Channel(double volume, long clock = ntsc_clock) {
    EXPECT_EQ(buffer.set_rate(44100, 250), nullptr);
    buffer.set_clock_rate(clock);
    buffer.set_bass(180);
    synth.set_output(&buffer);
    synth.set_volume(volume);
  }
  std::vector<int16_t> read(int frames_of_16) {
    for (int i = 0; i < frames_of_16; ++i) buffer.finish_frame(16);
    std::vector<int16_t> out(buffer.samples_avail());
    out.resize(buffer.take_samples(out.data(), long(out.size())));
    return out;
  }
};

// The 16 taps a step at `phase` spreads over, as add_step picks them.
long phase_sum(const Band_Synthesizer& s, int phase) {
  const int16_t* k = s.kernel();
  long sum = 0;
  for (int j = 0; j < 8; ++j) sum += k[64 * j + 64 - phase] + k[64 * (7 - j) + phase];
  return sum;
}

TEST(BandBuffer, ClockFactorAtTheConsoleClocks) {
  Band_Buffer b;
  EXPECT_EQ(b.factor(), 0x7FFFFFFFu);
  ASSERT_EQ(b.set_rate(44100, 250), nullptr);
  EXPECT_EQ(b.factor(), 0x7FFFFFFFu) << "no clock rate yet";
  const struct {
    long clock;
    uint32_t factor;
  } cases[] = {{ntsc_clock, 807}, {pal_clock, 815}};
  for (const auto& c : cases) {
    EXPECT_EQ(b.clock_factor(c.clock), c.factor) << c.clock;
    b.set_clock_rate(c.clock);
    EXPECT_EQ(b.factor(), c.factor);
    EXPECT_EQ(b.clock_rate(), c.clock);
  }
}

// The size is checked as a fixed number of samples, not only the 11025 that 250 ms comes to; a
// lower bass frequency gives a larger shift, zero or less gives 31, and halving the rate at 180 Hz
// lowers the shift from 5 to 4.
TEST(BandBuffer, SizeLengthAndBass) {
  Band_Buffer b;
  ASSERT_EQ(b.set_rate(44100, 250), nullptr);
  EXPECT_EQ(b.size(), 11070);
  EXPECT_EQ(b.length(), 250);
  EXPECT_EQ(b.sample_rate(), 44100);
  EXPECT_EQ(b.bass_shift(), 9) << "the default 16 Hz";
  const struct {
    int freq;
    int shift;
  } cases[] = {{180, 5}, {0, 31}, {-10, 31}, {1, 13}, {22050, 1}};
  for (const auto& c : cases) {
    b.set_bass(c.freq);
    EXPECT_EQ(b.bass_shift(), c.shift) << c.freq;
  }
  b.set_bass(180);
  b.set_clock_rate(ntsc_clock);
  ASSERT_EQ(b.set_rate(22050, 100), nullptr);
  EXPECT_EQ(b.size(), 2228);
  EXPECT_EQ(b.length(), 100);
  EXPECT_EQ(b.factor(), b.clock_factor(ntsc_clock)) << "factor follows the new rate";
  EXPECT_EQ(b.bass_shift(), 4) << "bass follows the new rate";
}

// Each of the 64 sub-sample phases sums to the kernel unit, so a step reaches the same height
// wherever it falls between samples; the bounds keep every entry below the unit and none under
// minus an eighth of it.
TEST(BandBuffer, EveryKernelPhaseSumsToTheKernelUnit) {
  const double volumes[] = {psg_volume, 1.0 / 65536, 1e-6};
  for (double v : volumes) {
    Channel c(v);
    const Band_Synthesizer& s = c.synth;
    for (int p = 0; p < 64; ++p) EXPECT_EQ(phase_sum(s, p), s.kernel_unit()) << "volume " << v << " phase " << p;
    const int16_t* k = s.kernel();
    const auto [lo, hi] = std::minmax_element(k, k + Band_Synthesizer::kernel_size);
    EXPECT_LT(*hi, s.kernel_unit()) << "no entry reaches the 16-bit edge";
    EXPECT_GT(*lo, -s.kernel_unit() / 8);
  }
}

// Down to 1/16384 the kernel unit stays 32768 and the delta factor carries the volume,
// 0.000830078125 × 32768 ≈ 27.2 giving 27; below that the delta factor is 2 and the unit shrinks
// with the volume.
TEST(BandBuffer, VolumeScalesTheKernelOrTheDelta) {
  const struct {
    double volume;
    int unit;
    int delta_factor;
  } cases[] = {{psg_volume, 32768, 27},
               {1.0 / 16384, 32768, 2},
               {1.0 / 32768, 16384, 2},
               {1.0 / 65536, 8192, 2},
               {1e-6, 512, 2}};
  for (const auto& c : cases) {
    Channel ch(c.volume);
    EXPECT_EQ(ch.synth.kernel_unit(), c.unit) << c.volume;
    EXPECT_EQ(ch.synth.delta_factor(), c.delta_factor) << c.volume;
  }
}

// A new treble changes the kernel's shape but not its unit or delta factor, so every phase still
// sums to 8192.
TEST(BandBuffer, TrebleRebuildsTheKernelAndKeepsTheVolume) {
  Channel c(1.0 / 65536);
  const std::vector<int16_t> before(c.synth.kernel(), c.synth.kernel() + Band_Synthesizer::kernel_size);
  c.synth.set_treble(Band_Eq(-24.0, 8000, 44100));
  EXPECT_EQ(c.synth.kernel_unit(), 8192);
  EXPECT_EQ(c.synth.delta_factor(), 2);
  EXPECT_NE(std::vector<int16_t>(c.synth.kernel(), c.synth.kernel() + Band_Synthesizer::kernel_size), before);
  for (int p = 0; p < 64; ++p) EXPECT_EQ(phase_sum(c.synth, p), 8192) << p;
}

// Near zero for three samples, the step peaks between samples 6 and 12, a little under 1000 since
// the bass filter is already pulling it down, then falls steadily and is below half but above zero
// 32 samples later.
TEST(BandBuffer, StepRisesToAPlateauThenDecaysThroughTheBassFilter) {
  Channel c(1.0 / 65536);  // a delta of 1000 reads as 1000 without the bass filter
  c.synth.add_step(0, 1000);
  const std::vector<int16_t> s = c.read(6 * 64);
  ASSERT_GE(s.size(), 64u);
  for (int i = 0; i < 3; ++i) EXPECT_LT(std::abs(s[i]), 10) << i;
  const auto peak = std::max_element(s.begin(), s.end()) - s.begin();
  EXPECT_GE(peak, 6);
  EXPECT_LE(peak, 12);
  EXPECT_GT(s[peak], 850);
  EXPECT_LE(s[peak], 1000);
  for (size_t i = peak + 5; i < s.size(); ++i) EXPECT_LE(s[i], s[i - 1]) << i;
  EXPECT_LT(s[peak + 32], s[peak] / 2);
  EXPECT_GT(s[peak + 32], 0);
}

// The 96 frames make about 18 samples at 0.0123 samples a clock, past the 6 to 12 where a step
// peaks.
TEST(BandBuffer, OutputClampsTo16Bits) {
  const int deltas[] = {+1000, -1000};  // 54,000 at full height, within the 32-bit accumulators
  for (int d : deltas) {
    Channel c(psg_volume);
    c.synth.add_step(0, d);
    const std::vector<int16_t> s = c.read(6 * 16);
    EXPECT_EQ(d > 0 ? *std::max_element(s.begin(), s.end()) : *std::min_element(s.begin(), s.end()),
              d > 0 ? 32767 : -32768);
  }
}

// 80 clocks come to about 0.99 of a sample and give none; 96 come to about 1.18 and give one.
TEST(BandBuffer, NoSampleUntilTheFramesPassOneWholeSample) {
  Channel c(psg_volume);
  for (int i = 0; i < 5; ++i) c.buffer.finish_frame(16);
  EXPECT_EQ(c.buffer.samples_avail(), 0);
  c.buffer.finish_frame(16);
  EXPECT_EQ(c.buffer.samples_avail(), 1);
}

// With stereo set, take_samples writes only the even slots, and only as many as asked.
TEST(BandBuffer, TakeSamplesStereoAndPartialReads) {
  Channel c(1.0 / 65536);
  c.synth.add_step(0, 1000);
  for (int i = 0; i < 6 * 20; ++i) c.buffer.finish_frame(16);
  const long avail = c.buffer.samples_avail();
  ASSERT_GE(avail, 20);
  std::vector<int16_t> out(2 * avail, 7777);
  EXPECT_EQ(c.buffer.take_samples(out.data(), 10, true), 10);
  EXPECT_EQ(c.buffer.samples_avail(), avail - 10);
  for (int i = 1; i < 20; i += 2) EXPECT_EQ(out[i], 7777) << "odd slots untouched";
  EXPECT_EQ(out[20], 7777) << "no more than asked";
  // The rest reads on from where the first read stopped.
  std::vector<int16_t> rest(avail);
  EXPECT_EQ(c.buffer.take_samples(rest.data(), 1000), avail - 10);
  EXPECT_EQ(c.buffer.samples_avail(), 0);
  EXPECT_EQ(c.buffer.take_samples(rest.data(), 1000), 0);

  Channel whole(1.0 / 65536);
  whole.synth.add_step(0, 1000);
  const std::vector<int16_t> all = whole.read(6 * 20);
  // Two partial reads give the same samples as one whole read of an identical channel.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(out[2 * i], all[i]) << i;
  for (long i = 10; i < avail; ++i) EXPECT_EQ(rest[i - 10], all[i]) << i;
}

// The step's samples, both taken and still pending, are all dropped by clear, and nothing of it
// comes out afterwards.
TEST(BandBuffer, ClearForgetsPendingSteps) {
  Channel c(psg_volume);
  c.synth.add_step(0, 64);
  for (int i = 0; i < 20; ++i) c.buffer.finish_frame(16);
  c.buffer.clear();
  EXPECT_EQ(c.buffer.samples_avail(), 0);
  for (int16_t s : c.read(6 * 20)) EXPECT_EQ(s, 0);
}

using BandBufferDeathTest = ::testing::Test;

TEST(BandBufferDeathTest, AssertionsStopWithTheirTexts) {
  // The threadsafe style runs each death statement in a newly started copy of the test binary.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        Band_Buffer b;
        b.set_rate(3, 250);
      },
      "length_ == msec");
  EXPECT_DEATH(
      {
        Band_Buffer b;
        b.set_rate(44100, 2000);
      },
      "size < size_limit");
  // A 2 GHz clock against a 1000 Hz rate leaves so small a ratio that no factor is left.
  EXPECT_DEATH(
      {
        Band_Buffer b;
        b.set_rate(1000, 250);
        b.set_clock_rate(2000000000);
      },
      "factor > 0 \\|\\| !sample_rate_");
  // One sample past the 11070-sample size, at about 1.18 samples per 96 clocks.
  EXPECT_DEATH(
      {
        Channel c(psg_volume);
        c.buffer.finish_frame(16 * 6 * 11071);
      },
      "samples_avail\\(\\) <= \\(long\\) buffer_size_");
  // Nothing is available yet, so dropping even one sample trips the check.
  EXPECT_DEATH(
      {
        Channel c(psg_volume);
        c.buffer.drop_samples(1);
      },
      "count <= samples_avail\\(\\)");
  // A volume this small leaves the kernel unit at zero.
  EXPECT_DEATH({ Channel c(1e-12); }, "kernel_unit > 0");
  // A step this late lands past the end of the buffer.
  EXPECT_DEATH(
      {
        Channel c(psg_volume);
        c.synth.add_step(16 * 6 * 11070, 1);
      },
      "\\(long\\) \\(time >> BAND_BUFFER_ACCURACY\\) < band_buf->buffer_size_");
}

}  // namespace
