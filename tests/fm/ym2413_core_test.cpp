#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "tests/fm/fm_chip.h"
#include "tests/fm/tone_analysis.h"

namespace {

constexpr double SampleRate = 49716;                         // 3,579,545 Hz / 72
constexpr double DbPerStep = 20 * 0.30102999566398120 / 16;  // one attenuation unit
const int MultiplierX2[16] = {1, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 20, 24, 24, 30, 30};

// Frequency in cycles per sample: F-number x 2^block x multiple / 2^19.
double expected_frequency(int fnum, int block, int multiple) {
  return fnum * std::ldexp(1.0, block) * MultiplierX2[multiple] / std::ldexp(1.0, 20);
}

double peak(const std::vector<double>& x) {
  double m = 0;
  for (double v : x) m = std::max(m, std::fabs(v));
  return m;
}

std::vector<double> tail(const std::vector<double>& x, size_t skip) { return {x.begin() + long(skip), x.end()}; }

TEST(Ym2413Core, SilentUntilOutputEnabled) {
  FmChip chip;
  chip.core.set_output_enable(false);
  sine_instrument(chip, 0x21);
  chip.key_on(0, 0x120, 4);
  EXPECT_EQ(peak(chip.render(4000)), 0);
  chip.core.set_output_enable(true);
  EXPECT_GT(peak(chip.render(4000)), 3000);
}

TEST(Ym2413Core, SilentAfterResetWithoutKeys) {
  FmChip chip;
  for (int c = 0; c < 9; c++) chip.write(0x30 + c, 0x10 * (c + 1));
  EXPECT_EQ(peak(chip.render(10000)), 0);
}

struct PitchCase {
  int fnum, block, multiple;
};

class Ym2413Pitch : public testing::TestWithParam<PitchCase> {};

TEST_P(Ym2413Pitch, FollowsFnumberBlockAndMultiple) {
  const PitchCase p = GetParam();
  FmChip chip;
  sine_instrument(chip, 0x20 | p.multiple);
  chip.key_on(0, p.fnum, p.block);
  auto tone = tail(chip.render(32768 + 256), 256);
  double expected = expected_frequency(p.fnum, p.block, p.multiple);
  double measured = tone::peak_frequency(tone, expected, 0.05);
  EXPECT_NEAR(measured / expected, 1.0, 0.002) << "expected " << expected * SampleRate << " Hz";
}

INSTANTIATE_TEST_SUITE_P(Table, Ym2413Pitch,
                         testing::Values(PitchCase{0x120, 4, 1}, PitchCase{0x120, 4, 0}, PitchCase{0x181, 4, 1},
                                         PitchCase{0x100, 5, 2}, PitchCase{0x0A0, 6, 5}, PitchCase{0x1FF, 3, 7},
                                         PitchCase{0x040, 7, 10}, PitchCase{0x040, 7, 11}, PitchCase{0x080, 1, 15},
                                         PitchCase{0x155, 0, 12}, PitchCase{0x050, 7, 8}, PitchCase{0x0C3, 2, 3}));

TEST(Ym2413Core, VolumeStepsAreThreeDecibels) {
  double previous = 0;
  for (int volume = 0; volume < 16; volume++) {
    FmChip chip;
    sine_instrument(chip, 0x21);
    chip.write(0x30, volume);
    chip.key_on(0, 0x100, 1);  // 1/512 cycles per sample
    auto tone = chip.render(512 * 20);
    double level = tone::rms(tone, 512, tone.size());
    if (volume > 0) {
      double step = tone::decibels(previous / level);
      // The level table keeps 11 bits, so the quietest steps are coarse.
      EXPECT_NEAR(step, 3.0, volume <= 10 ? 0.1 : 0.6) << "volume " << volume;
    }
    previous = level;
  }
}

TEST(Ym2413Core, Register0x39AddressesChannelZero) {
  FmChip a, b;
  for (FmChip* chip : {&a, &b}) sine_instrument(*chip, 0x21);
  a.write(0x30, 0x07);
  b.write(0x39, 0x07);
  a.key_on(0, 0x100, 3);
  b.write(0x19, 0x00);
  b.write(0x29, 0x10 | (3 << 1) | 1);
  EXPECT_EQ(a.render(3000), b.render(3000));
}

// dB per sample of a decaying tone, measured over the middle of the decay.
double decay_slope(const std::vector<double>& x, size_t from, size_t to, size_t window) {
  double a = tone::rms(x, from, from + window), b = tone::rms(x, to, to + window);
  return tone::decibels(b / a) / double(to - from);
}

// Release rates in attenuation units per sample, key-scale rate 0.
double rate_speed(int rate) {
  const double row_mean[4] = {0.5, 0.625, 0.75, 0.875};
  return row_mean[0] / std::ldexp(1.0, 13 - rate);
}

struct ReleaseCase {
  bool sustained;            // envelope type
  bool sustain_flag;         // register 0x2n bit 5 at key-on
  bool sustain_flag_at_off;  // and at key-off
  int expected_rate;
};

class Ym2413Release : public testing::TestWithParam<ReleaseCase> {};

TEST_P(Ym2413Release, KeyOffDecaysAtTheSelectedRate) {
  const ReleaseCase c = GetParam();
  const int release_rate = 3;
  FmChip chip;
  // Percussive tones decay while held: hold only briefly, release rate 3 is slow.
  sine_instrument(chip, (c.sustained ? 0x20 : 0x00) | 0x02, release_rate);
  chip.key_on(0, 0x100, 1, c.sustain_flag);  // key code 2: key-scale rate 0
  chip.render(2048);
  chip.key_off(0, 0x100, 1, c.sustain_flag_at_off);
  double speed = rate_speed(c.expected_rate);
  size_t span = size_t(40 / speed);  // forty units of attenuation
  auto decay = chip.render(span + 8192);
  double slope = decay_slope(decay, 1024, 1024 + span, 2048);
  EXPECT_NEAR(slope / -(speed * DbPerStep), 1.0, 0.08);
}

INSTANTIATE_TEST_SUITE_P(Table, Ym2413Release,
                         testing::Values(ReleaseCase{true, false, false, 3}, ReleaseCase{true, true, true, 5},
                                         ReleaseCase{false, false, false, 7}, ReleaseCase{false, true, true, 5},
                                         // The flag alone, with the frequency unchanged, still picks the rate.
                                         ReleaseCase{true, false, true, 5}, ReleaseCase{true, true, false, 3}));

TEST(Ym2413Core, KeyOffEndsInSilence) {
  FmChip chip;
  sine_instrument(chip, 0x21, 0x0C);  // release rate 12
  chip.key_on(0, 0x100, 1);
  EXPECT_GT(peak(chip.render(4096)), 3000);
  chip.key_off(0, 0x100, 1);
  chip.render(255 * 16 + 512);  // rate 12 moves about a unit every 16 samples
  EXPECT_EQ(peak(chip.render(4096)), 0);
}

TEST(Ym2413Core, SustainedToneHoldsItsSustainLevel) {
  FmChip reference, chip;
  sine_instrument(reference, 0x21);
  sine_instrument(chip, 0x21, 0x4F, 0xF8);  // sustain level 4 (12 dB), decay rate 8
  reference.key_on(0, 0x100, 1);
  chip.key_on(0, 0x100, 1);
  double full = tone::rms(reference.render(4096), 0, 4096);
  chip.render(49716);  // decay done well within a second
  auto held = chip.render(3 * 49716);
  double early = tone::rms(held, 0, 8192), late = tone::rms(held, held.size() - 8192, held.size());
  EXPECT_NEAR(tone::decibels(full / early), 12.0, 0.5);
  EXPECT_NEAR(tone::decibels(early / late), 0.0, 0.01);
}

TEST(Ym2413Core, PercussiveToneDecaysWhileHeld) {
  FmChip chip;
  sine_instrument(chip, 0x01, 0x07, 0xF0);  // percussive, release rate 7
  chip.key_on(0, 0x100, 1);
  auto held = chip.render(3 * 49716);
  double speed = rate_speed(7);
  size_t span = size_t(40 / speed);
  EXPECT_NEAR(decay_slope(held, 1024, 1024 + span, 2048) / -(speed * DbPerStep), 1.0, 0.08);
  chip.render(size_t(260 / speed));
  EXPECT_EQ(peak(chip.render(4096)), 0);
}

// Tremolo runs through 210 steps of 64 samples (3.7 Hz) and reaches 13
// attenuation units (4.9 dB) halfway, counted from reset.
TEST(Ym2413Core, TremoloDepthAndRate) {
  FmChip chip;
  sine_instrument(chip, 0xA1);  // AM on the carrier
  chip.key_on(0, 0x100, 5);     // 1/64 cycles per sample
  auto tone = chip.render(2 * 13440);
  auto level = [&](size_t from, size_t to) { return tone::rms(tone, from, to); };
  double loudest = level(128, 384), quietest = level(6847, 7039);
  EXPECT_NEAR(tone::decibels(loudest / quietest), 13 * DbPerStep, 0.2);
  EXPECT_NEAR(level(13440 + 128, 13440 + 384) / loudest, 1.0, 0.001);
  EXPECT_NEAR(level(13440 + 6847, 13440 + 7039) / quietest, 1.0, 0.001);
}

// Vibrato moves through eight steps of 1,024 samples (6.1 Hz); with F-number
// bits 6-8 all set it shifts the doubled F-number by +7, +3, 0, -3, -7, ...
TEST(Ym2413Core, VibratoDepthAndRate) {
  FmChip chip;
  sine_instrument(chip, 0x61);  // vibrato on the carrier
  chip.key_on(0, 0x1C0, 5);
  auto tone = chip.render(2 * 8192);
  const int offsets[8] = {7, 3, 0, -3, -7, -3, 0, 3};
  const double base = expected_frequency(0x1C0, 5, 1);
  for (int step = 0; step < 16; step++) {
    std::vector<double> window(tone.begin() + 1024 * step + 64, tone.begin() + 1024 * step + 960);
    double expected = base * (2 * 0x1C0 + offsets[step % 8]) / (2 * 0x1C0);
    EXPECT_NEAR(tone::peak_frequency(window, base, 0.02) / expected, 1.0, 0.001) << "step " << step;
  }
}

TEST(Ym2413Core, AllNineChannelsInPhaseExceedSixteenBits) {
  FmChip chip;
  sine_instrument(chip, 0x21);
  for (int c = 0; c < 9; c++) chip.key_on(c, 0x100, 1);
  double loudest = peak(chip.render(4096));
  EXPECT_GT(loudest, 32767);
  EXPECT_LE(loudest, 9 * 2 * 2048);
}

// Bytes 0-7 of the built-in instruments 1-15.
const uint8_t BuiltIn[16][8] = {
    {},
    {0x61, 0x61, 0x1E, 0x17, 0xF0, 0x78, 0x00, 0x17},
    {0x13, 0x41, 0x1E, 0x0D, 0xD7, 0xF7, 0x13, 0x13},
    {0x13, 0x01, 0x99, 0x04, 0xF2, 0xF4, 0x11, 0x23},
    {0x21, 0x61, 0x1B, 0x07, 0xAF, 0x64, 0x40, 0x27},
    {0x22, 0x21, 0x1E, 0x06, 0xF0, 0x75, 0x08, 0x18},
    {0x31, 0x22, 0x16, 0x05, 0x90, 0x71, 0x00, 0x13},
    {0x21, 0x61, 0x1D, 0x07, 0x82, 0x80, 0x10, 0x17},
    {0x23, 0x21, 0x2D, 0x16, 0xC0, 0x70, 0x07, 0x07},
    {0x61, 0x61, 0x1B, 0x06, 0x64, 0x65, 0x10, 0x17},
    {0x61, 0x61, 0x0C, 0x18, 0x85, 0xF0, 0x70, 0x07},
    {0x23, 0x01, 0x07, 0x11, 0xF0, 0xA4, 0x00, 0x22},
    {0x97, 0xC1, 0x24, 0x07, 0xFF, 0xF8, 0x22, 0x12},
    {0x61, 0x10, 0x0C, 0x05, 0xF2, 0xF4, 0x40, 0x44},
    {0x01, 0x01, 0x55, 0x03, 0xF3, 0x92, 0xF3, 0xF3},
    {0x61, 0x41, 0x89, 0x03, 0xF1, 0xF4, 0xF0, 0x13},
};

double autocorrelation(const std::vector<double>& x, size_t from, size_t n, size_t lag) {
  double xy = 0, xx = 0, yy = 0;
  for (size_t i = from; i < from + n; i++) {
    xy += x[i] * x[i + lag];
    xx += x[i] * x[i];
    yy += x[i + lag] * x[i + lag];
  }
  return xy / std::sqrt(xx * yy);
}

class Ym2413BuiltIn : public testing::TestWithParam<int> {};

TEST_P(Ym2413BuiltIn, PlaysAsTheUserInstrumentWithItsBytes) {
  const int row = GetParam();
  FmChip built_in, user;
  built_in.write(0x30, row << 4 | 2);
  user.user_instrument(BuiltIn[row]);
  user.write(0x30, 2);
  built_in.key_on(0, 0x0AC, 4);
  user.key_on(0, 0x0AC, 4);
  EXPECT_EQ(built_in.render(20000), user.render(20000));
}

// F-number 32 at block 7 steps a slot of multiple 1 through its sine in 256
// samples and picks no vibrato: the sound repeats with the period that the
// two slots' multiples share.
TEST_P(Ym2413BuiltIn, RepeatsWithThePeriodOfItsMultiples) {
  const int row = GetParam();
  FmChip chip;
  chip.write(0x30, row << 4);
  chip.key_on(0, 32, 7);
  auto tone = chip.render(8000);
  size_t period = 256 / size_t(std::gcd(MultiplierX2[BuiltIn[row][0] & 15], MultiplierX2[BuiltIn[row][1] & 15]));
  EXPECT_GT(autocorrelation(tone, 1000, 2048, period), 0.98);
  EXPECT_LT(autocorrelation(tone, 1000, 2048, period / 2), 0.5);
}

INSTANTIATE_TEST_SUITE_P(Rows, Ym2413BuiltIn, testing::Range(1, 16));

// After reset every channel carries the user instrument's initial bytes, so
// a program that writes only the envelope bytes hears their multiples.
TEST(Ym2413Core, ResetLeavesTheUserInstrumentOnEveryChannel) {
  FmChip chip;
  const int envelope[4] = {0x00, 0xF0, 0x00, 0x00};  // carrier only: fast attack, no decay
  for (int i = 0; i < 4; i++) chip.write(4 + i, envelope[i]);
  chip.key_on(5, 0x040, 2);
  auto tone = tail(chip.render(32768 + 256), 256);
  double expected = expected_frequency(0x040, 2, 0x4C & 15);
  EXPECT_NEAR(tone::peak_frequency(tone, expected) / expected, 1.0, 0.002);
}

class Ym2413RhythmVoice : public testing::TestWithParam<int> {};

TEST_P(Ym2413RhythmVoice, SoundsWhenKeyedAndStopsWhenReleased) {
  FmChip chip;
  chip.rhythm_frequencies();
  chip.write(0x0E, 0x20);
  EXPECT_EQ(peak(chip.render(2000)), 0);
  chip.write(0x0E, 0x20 | GetParam());
  EXPECT_GT(tone::rms(chip.render(2000), 0, 2000), 100);
  chip.write(0x0E, 0x20);
  chip.render(4 * 49716);
  EXPECT_EQ(peak(chip.render(2000)), 0);
}

// Bass drum, top cymbal, tom, snare drum, high hat.
INSTANTIATE_TEST_SUITE_P(Keys, Ym2413RhythmVoice, testing::Values(0x10, 0x02, 0x04, 0x08, 0x01));

TEST(Ym2413Rhythm, SwitchingOffRestoresTheChannelsInstruments) {
  FmChip toggled, plain;
  for (FmChip* chip : {&toggled, &plain}) {
    chip->rhythm_frequencies();
    chip->write(0x36, 0x31);
    chip->write(0x37, 0x52);
    chip->write(0x38, 0x74);
  }
  toggled.write(0x0E, 0x3F);
  toggled.render(3000);
  toggled.write(0x0E, 0x00);
  toggled.render(4 * 49716);  // the drums die away
  plain.render(3000 + 4 * 49716);
  for (FmChip* chip : {&toggled, &plain})
    for (int c = 6; c <= 8; c++) chip->write(0x20 + c, 0x15);
  auto a = toggled.render(10000), b = plain.render(10000);
  EXPECT_GT(tone::rms(b, 0, b.size()), 500);
  // Phases differ after the drums, levels and pitches do not.
  EXPECT_NEAR(tone::rms(a, 0, a.size()) / tone::rms(b, 0, b.size()), 1.0, 0.02);
}

TEST(Ym2413Rhythm, RegisterWrittenDuringRhythmNamesTheInstrumentAfterwards) {
  FmChip toggled, plain;
  for (FmChip* chip : {&toggled, &plain}) chip->rhythm_frequencies();
  toggled.write(0x0E, 0x20);
  toggled.write(0x37, 0x50);
  toggled.write(0x0E, 0x00);
  plain.write(0x37, 0x50);
  for (FmChip* chip : {&toggled, &plain}) chip->write(0x27, 0x15);
  EXPECT_EQ(toggled.render(10000), plain.render(10000));
}

struct DrumVolume {
  int key;      // rhythm register bit
  int reg;      // 0x37 or 0x38
  bool high;    // volume in the high nibble
  bool before;  // written before rhythm mode is switched on
};

class Ym2413DrumVolume : public testing::TestWithParam<DrumVolume> {};

TEST_P(Ym2413DrumVolume, FollowsItsNibble) {
  const DrumVolume d = GetParam();
  double level[2];
  for (int quiet = 0; quiet < 2; quiet++) {
    FmChip chip;
    chip.rhythm_frequencies();
    int value = quiet ? (d.high ? 0xA0 : 0x0A) : 0x00;
    if (d.before) chip.write(d.reg, value);
    chip.write(0x0E, 0x20);
    if (!d.before) chip.write(d.reg, value);
    chip.write(0x0E, 0x20 | d.key);
    level[quiet] = tone::rms(chip.render(1500), 0, 1500);
  }
  EXPECT_NEAR(tone::decibels(level[0] / level[1]), 30.0, 1.5);
}

INSTANTIATE_TEST_SUITE_P(Voices, Ym2413DrumVolume,
                         testing::Values(DrumVolume{0x01, 0x37, true, true}, DrumVolume{0x01, 0x37, true, false},
                                         DrumVolume{0x08, 0x37, false, false}, DrumVolume{0x04, 0x38, true, true},
                                         DrumVolume{0x04, 0x38, true, false}, DrumVolume{0x02, 0x38, false, false},
                                         DrumVolume{0x10, 0x36, false, false}));

}  // namespace
