/*
 * Checks the Resampler by writing one stereo frame at a time and draining every ready output frame
 * after each write. The tests cover the one-frame delay at equal rates, the 16-bit clamp applied
 * on read, the output count for one second of input, a sine's pitch and level, and the clipping of
 * nine FM channels summed in phase.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "host/resampler.h"
#include "tests/fm/fm_chip.h"
#include "tests/fm/tone_analysis.h"

namespace {

// Every output frame the resampler has ready.
std::vector<int> drain(Resampler& r) {
  std::vector<int> out;
  int frame[2];
  while (r.pending()) {
    r.read(frame);
    // Output is interleaved: left, then right, for each frame.
    out.insert(out.end(), frame, frame + 2);
  }
  return out;
}

TEST(Resampler, EqualRatesPassFramesThroughOneFrameLate) {
  Resampler r;
  r.set_rates(44100, 44100);
  int first[2] = {1234, -4321};
  r.write(first);
  // The first read is silence: at equal rates each write releases the frame written before it.
  EXPECT_EQ(drain(r), (std::vector<int>{0, 0, 0, 0}));
  int previous[2] = {first[0], first[1]};
  for (int k = 1; k < 300; k++) {
    int frame[2] = {k * 97 - 15000, 12000 - k * 71};
    r.write(frame);
    EXPECT_EQ(drain(r), (std::vector<int>{previous[0], previous[1]})) << "frame " << k;
    previous[0] = frame[0];
    previous[1] = frame[1];
  }
}

TEST(Resampler, ClampsToSixteenBitsWhenRead) {
  Resampler r;
  r.set_rates(44100, 44100);
  int loud[2] = {40000, -40000}, quiet[2] = {0, 0};
  r.write(loud);
  // This drain returns the initial silent frame; the loud frame comes out only after the next
  // write, and is clamped then.
  drain(r);
  r.write(quiet);
  EXPECT_EQ(drain(r), (std::vector<int>{32767, -32768}));
}

class ResamplerRate : public testing::TestWithParam<int> {};

TEST_P(ResamplerRate, OneSecondInGivesOneSecondOut) {
  Resampler r;
  r.set_rates(float(GetParam()), 44100);
  size_t frames = 0;
  int frame[2] = {0, 0};
  for (int i = 0; i < GetParam(); i++) {
    r.write(frame);
    frames += drain(r).size() / 2;
  }
  EXPECT_NEAR(double(frames), 44100, 2);
}

// NTSC and PAL FM rates (CPU clock / 72), and a pass-through.
INSTANTIATE_TEST_SUITE_P(Rates, ResamplerRate, testing::Values(49716, 49262, 44100));

TEST(Resampler, SineKeepsPitchAndLevel) {
  Resampler r;
  r.set_rates(49716, 44100);
  const double amplitude = 16000, hz = 1000;
  std::vector<double> left, right;
  for (int i = 0; i < 49716; i++) {
    int v = int(std::lround(amplitude * std::sin(2 * M_PI * hz * i / 49716)));
    int frame[2] = {v, -v};
    r.write(frame);
    auto out = drain(r);
    for (size_t k = 0; k < out.size(); k += 2) {
      left.push_back(out[k]);
      right.push_back(out[k + 1]);
    }
  }
  // The first 441 output frames (10 ms) are dropped; 44100 - 882 = 43218 frames leave exactly 980
  // cycles of 44.1 samples each.
  left.erase(left.begin(), left.begin() + 441);
  right.erase(right.begin(), right.begin() + 441);
  left.resize(44100 - 882);  // whole cycles
  right.resize(left.size());
  EXPECT_NEAR(tone::peak_frequency(left, hz / 44100, 0.01) * 44100, hz, 1.0);
  // A sine's RMS is amplitude / sqrt(2), so 0 dB means the level passed unchanged.
  EXPECT_NEAR(tone::decibels(tone::rms(left, 0, left.size()) / (amplitude / std::sqrt(2.0))), 0.0, 0.05);
  // Right was written as -v, so the two channels must stay mirror images within one step of
  // rounding.
  for (size_t i = 0; i < left.size(); i++) ASSERT_NEAR(left[i], -right[i], 1.0);
}

TEST(Resampler, ClampsNineFmChannelsInPhase) {
  FmChip chip;
  sine_instrument(chip, 0x21);
  for (int c = 0; c < 9; c++) chip.key_on(c, 0x100, 1);
  Resampler r;
  r.set_rates(49716, 44100);
  int loudest_in = 0, highest = 0, lowest = 0;
  for (int i = 0; i < 8192; i++) {
    int s = chip.core.next_sample();
    loudest_in = std::max(loudest_in, std::abs(s));
    int frame[2] = {s, s};
    r.write(frame);
    for (int v : drain(r)) {
      highest = std::max(highest, v);
      lowest = std::min(lowest, v);
    }
  }
  // This shows the input itself went past 32767, so the extremes checked below come from the
  // clamp.
  EXPECT_GT(loudest_in, 32767);
  EXPECT_EQ(highest, 32767);
  EXPECT_EQ(lowest, -32768);
}

}  // namespace
