// The sound chip driven directly: register writes, steps of 16 CPU cycles and
// the samples that come out, measured by their spectrum.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "core/sn76489.h"
#include "core/z80/serializer.h"
#include "lib/bytes/little_endian.h"
#include "tests/sound/spectrum.h"

namespace {

constexpr long ntsc = SN76489::ntsc_clock;
constexpr long pal = SN76489::pal_clock;
// The number of steps in one second at the NTSC clock, used as the run length wherever the output
// is measured by its spectrum.
constexpr long steps_per_second = ntsc / SN76489::cycles_per_step;

struct Output {
  std::vector<int16_t> left, right;
};

// Keeps the clock the chip was set up with, since expected pitches and the sample rate are both
// derived from it.
struct Chip {
  SN76489 psg;
  long clock;
  explicit Chip(long clock_rate = ntsc, bool stereo = false) : clock(clock_rate) {
    EXPECT_TRUE(psg.set_up(stereo, clock_rate));
  }
  void write(std::initializer_list<int> bytes) {
    for (int b : bytes) psg.write_register(uint8_t(b));
  }
  // Latch byte with the low bits of channel c's period, then the high bits.
  void tone(int c, int period) { write({0x80 | (c << 5) | (period & 15), (period >> 4) & 0x3F}); }
  // Steps in blocks of `block` at most.
  Output run(long steps, long block = SN76489::max_block_steps) {
    Output out;
    int16_t l[SN76489::max_block_samples], r[SN76489::max_block_samples];
    while (steps > 0) {
      const long n = std::min(steps, block);
      // How many samples a call makes varies with the chip's own sample timing, so the output
      // grows by what each call reports, not by n.
      const long made = psg.run(n, l, r);
      out.left.insert(out.left.end(), l, l + made);
      out.right.insert(out.right.end(), r, r + made);
      steps -= n;
    }
    return out;
  }
  double actual_rate() const { return psg_sample_rate(clock); }
  double tone_freq(int period) const { return ::tone_freq(clock, period); }
};

// Latch byte for channel c's volume with attenuation att: channel 1 at attenuation 4 gives 0x90 |
// 0x20 | 4 = 0xB4.
int attenuation(int c, int att) { return 0x90 | (c << 5) | att; }

// regs holds the tone periods in 0 to 2, the noise control in 3, and from 4 each channel's
// amplitude rather than its attenuation: attenuation 0 reads 64, 3 reads 31, 7 reads 12 and 15
// reads 0.
TEST(SN76489, RegisterWrites) {
  const struct {
    const char* what;
    std::vector<int> bytes;
    int reg;
    uint32_t value;
  } cases[] = {
      {"latch then data: all ten bits", {0x8F, 0x3F}, 0, 1023},
      {"latch keeps the high bits", {0x8F, 0x3F, 0x81}, 0, 0x3F1},
      {"data keeps the low bits", {0x8F, 0x3F, 0x02}, 0, 0x02F},
      {"channel 2 period", {0xC5, 0x10}, 2, 0x105},
      {"attenuation latch", {0x93}, 4, 31},
      {"data byte with register 1 latched", {0x90, 0x07}, 4, 12},
      {"noise attenuation", {0xF0}, 7, 64},
      {"silence", {0xBF}, 5, 0},
      {"noise control", {0xE5}, 3, 5},
      {"noise control by data byte", {0xE0, 0x07}, 3, 7},
  };
  // A latch byte replaces a period's low four bits and a data byte its high six: 0x8F, 0x3F give
  // 0x3F0 | 0xF = 1023, a later latch 0x81 gives 0x3F1, and a data byte 0x02 gives 0x020 | 0xF =
  // 0x02F.
  for (const auto& c : cases) {
    Chip chip;
    for (int b : c.bytes) chip.psg.write_register(uint8_t(b));
    EXPECT_EQ(chip.psg.regs[c.reg], c.value) << c.what;
  }
  // latch holds the register field of the last latch byte, 6 for 0xE6; noise rate 2 sets
  // noise_period 64, while rate 3 sets a value tied to tone 2.
  Chip chip;
  chip.write({0xE6});
  EXPECT_EQ(chip.psg.latch, 6);
  EXPECT_EQ(chip.psg.noise_period, 64u);
  chip.write({0xE3});
  EXPECT_EQ(chip.psg.noise_period, 128u) << "rate 3 follows tone 2";
}

// A noise control write resets the shift register to 0x8000 even when the value is unchanged; the
// first run moves the register away so the reset can be seen.
TEST(SN76489, NoiseWriteRestartsTheShiftRegister) {
  Chip chip;
  chip.write({0xE4, 0xF0});
  chip.run(1000);
  ASSERT_NE(chip.psg.lfsr, 0x8000u);
  chip.write({0xE4});
  EXPECT_EQ(chip.psg.lfsr, 0x8000u) << "the same value again restarts it";
  chip.run(1000);
  chip.write({0x04});
  EXPECT_EQ(chip.psg.lfsr, 0x8000u) << "a data byte restarts it too";
}

// The new attenuation does not reach level until the channel's next level change, and a period of
// 1000 keeps that change out of the 5 steps run.
TEST(SN76489, WriteChangesNothingUntilTheNextLevelChange) {
  Chip chip;
  chip.tone(0, 1000);
  chip.write({attenuation(0, 0)});
  chip.run(5);
  const int32_t before = chip.psg.level[0];
  chip.write({attenuation(0, 8)});
  EXPECT_EQ(chip.psg.level[0], before);
}

// For both clocks, periods from the longest down to 11, the shortest audible one, must land within
// 0.5 Hz of tone_freq.
TEST(SN76489, TonePitchFollowsThePeriod) {
  for (long clock : {ntsc, pal}) {
    for (int period : {1023, 254, 100, 11}) {
      Chip chip(clock);
      chip.tone(1, period);
      chip.write({attenuation(1, 0)});
      const Output out = chip.run(steps_per_second);
      const double expected = chip.tone_freq(period);
      const double measured = strongest_pitch(tail(out.left, 500), chip.actual_rate());
      EXPECT_NEAR(measured, expected, 0.5) << "period " << period << " clock " << clock;
    }
  }
}

TEST(SN76489, PeriodsTwoToTenAreSilent) {
  for (int period = 2; period <= 10; ++period) {
    Chip chip;
    chip.tone(0, period);
    chip.write({attenuation(0, 0)});
    const Output out = chip.run(20000);
    EXPECT_TRUE(std::all_of(out.left.begin(), out.left.end(), [](int16_t s) { return s == 0; })) << period;
  }
}

// Periods 0 and 1 never flip: flip_flop stays set and level stays at the full 64, so the output
// rises once and then only falls, which the loop checks from five samples past the peak.
TEST(SN76489, PeriodsZeroAndOneHoldThePositiveAmplitude) {
  for (int period : {0, 1}) {
    Chip chip;
    chip.tone(2, period);
    chip.write({attenuation(2, 0)});
    const Output out = chip.run(4000);
    EXPECT_EQ(chip.psg.level[2], 64) << period;
    EXPECT_TRUE(chip.psg.flip_flop[2]);
    const auto peak = std::max_element(out.left.begin(), out.left.end()) - out.left.begin();
    EXPECT_GT(out.left[peak], 3000) << "one step up of the full amplitude";
    for (size_t i = peak + 5; i < out.left.size(); ++i) EXPECT_LE(out.left[i], out.left[i - 1]) << i;

    // The level follows each attenuation write at once: samples played as volumes.
    chip.write({attenuation(2, 15)});
    chip.run(2);
    EXPECT_EQ(chip.psg.level[2], 0);
  }
}

// Rates 0 to 2 shift every 512, 1024 and 2048 CPU cycles, and rate 3 every 32 cycles per unit of
// tone 2's period; periodic noise repeats every 16 shifts, so rate 1 repeats every 16384 cycles.
TEST(SN76489, PeriodicNoisePitch) {
  const struct {
    int control;
    int tone2;
    double shift_cycles;  // CPU cycles between two shifts
  } cases[] = {{0, 0, 512}, {1, 0, 1024}, {2, 0, 2048}, {3, 20, 32 * 20}, {3, 11, 32 * 11}};
  for (const auto& c : cases) {
    Chip chip;
    if (c.tone2) chip.tone(2, c.tone2);
    chip.write({0xE0 | c.control, 0xF0});
    const Output out = chip.run(steps_per_second);
    // The one set bit comes round every 16 shifts.
    const double expected = ntsc / (c.shift_cycles * 16);
    EXPECT_NEAR(pitch_near(tail(out.left, 500), chip.actual_rate(), expected, expected / 4), expected, 0.5)
        << "control " << c.control << " tone 2 period " << c.tone2;
  }
}

// White noise must have a spectral null at its own shift rate, with under a hundredth of the power
// found at half that rate.
TEST(SN76489, WhiteNoiseHasANullAtItsShiftRate) {
  const struct {
    int control;
    int tone2;
    double shift_cycles;
  } cases[] = {{4, 0, 512}, {5, 0, 1024}, {6, 0, 2048}, {7, 20, 32 * 20}};
  for (const auto& c : cases) {
    Chip chip;
    if (c.tone2) chip.tone(2, c.tone2);
    chip.write({0xE0 | c.control, 0xF0});
    const std::vector<int16_t> s = tail(chip.run(steps_per_second).left, 500);
    const double shift_rate = ntsc / c.shift_cycles;
    const double null_power = tone_power(s, shift_rate, chip.actual_rate());
    const double half_power = tone_power(s, shift_rate / 2, chip.actual_rate());
    EXPECT_LT(null_power * 100, half_power) << "control " << c.control;
  }
}

// At the same attenuation the noise swings between the levels a tone
// swings between, whichever bit the shift register shows.
TEST(SN76489, NoiseSwingsAsFarAsATone) {
  // Tone 0 and the noise share one attenuation, 0xF0 | att setting the noise's; over 5000 single
  // steps both levels must reach exactly plus and minus volume_table[att].
  for (int att : {0, 5}) {
    Chip chip;
    chip.tone(0, 100);
    chip.write({attenuation(0, att), 0xE4, 0xF0 | att});
    int32_t tone_low = 0, tone_high = 0, noise_low = 0, noise_high = 0;
    for (int i = 0; i < 5000; ++i) {
      chip.run(1);
      tone_low = std::min(tone_low, chip.psg.level[0]);
      tone_high = std::max(tone_high, chip.psg.level[0]);
      noise_low = std::min(noise_low, chip.psg.level[3]);
      noise_high = std::max(noise_high, chip.psg.level[3]);
    }
    const int32_t amp = int32_t(SN76489::volume_table[att]);
    EXPECT_EQ(tone_low, -amp) << att;
    EXPECT_EQ(tone_high, amp) << att;
    EXPECT_EQ(noise_low, tone_low) << att;
    EXPECT_EQ(noise_high, tone_high) << att;
  }
}

// 0xE4 starts white noise at rate 0 and 0xFF silences it while the register runs on; counting
// changes until it is back at 0x8000 gives its period of 57337 shifts, and the cap of 70000 ends
// the loop if it never returns.
TEST(SN76489, WhiteShiftRegisterPeriod) {
  Chip chip;
  chip.write({0xE4, 0xFF});
  long shifts = 0;
  uint32_t last = chip.psg.lfsr;
  while (shifts < 70000) {
    chip.run(1);
    if (chip.psg.lfsr == last) continue;
    last = chip.psg.lfsr;
    ++shifts;
    if (last == 0x8000) break;
  }
  EXPECT_EQ(shifts, 57337);
}

// At rate 3 the noise flip-flop must toggle on exactly the steps where tone 2's counter reloads to
// its period of 7, and on no other.
TEST(SN76489, NoiseRateThreeShiftsWithToneTwo) {
  Chip chip;
  chip.tone(2, 7);
  chip.write({0xE3});
  for (int i = 0; i < 200; ++i) {
    const bool flip = chip.psg.flip_flop[3];
    chip.run(1);
    const bool tone2_reloaded = chip.psg.counter[2] == 7;
    EXPECT_EQ(chip.psg.flip_flop[3] != flip, tone2_reloaded) << "step " << i;
  }
}

// Each attenuation is measured against the full-volume tone of the same frequency, and the ratio
// must match volume_table[att] / 64 within 0.01; the reference must exceed 1000 so the ratios do
// not come from a near-silent tone.
TEST(SN76489, VolumeFollowsTheTable) {
  const int period = 100;
  Chip full;
  full.tone(0, period);
  full.write({attenuation(0, 0)});
  const double f = full.tone_freq(period);
  const double rate = full.actual_rate();
  const double reference = tone_amplitude(tail(full.run(steps_per_second / 4).left, 500), f, rate);
  ASSERT_GT(reference, 1000);
  for (int att = 1; att < 16; ++att) {
    Chip chip;
    chip.tone(0, period);
    chip.write({attenuation(0, att)});
    const double a = tone_amplitude(tail(chip.run(steps_per_second / 4).left, 500), f, rate);
    EXPECT_NEAR(a / reference, SN76489::volume_table[att] / 64.0, 0.01) << "attenuation " << att;
  }
}

// Outside stereo mode, 0x0F, which in stereo mode sends every channel right only, changes nothing;
// the peak check rules out both outputs being silent.
TEST(SN76489, LeftEqualsRightOutsideStereoMode) {
  Chip chip;
  chip.tone(0, 254);
  chip.tone(1, 100);
  chip.write({attenuation(0, 0), attenuation(1, 4), 0xE4, 0xF2});
  chip.psg.write_stereo(0x0F);
  const Output out = chip.run(steps_per_second / 4);
  EXPECT_EQ(out.left, out.right);
  EXPECT_GT(*std::max_element(out.left.begin(), out.left.end()), 1000);
}

// Bit c of the low nibble sends channel c right and bit c of the high nibble sends it left: 0x12
// puts channel 0 (period 254) on the left only and channel 1 (period 100) on the right only.
TEST(SN76489, GameGearStereoRouting) {
  const double low = 254, high = 100;
  const struct {
    uint8_t stereo;
    bool low_left, low_right, high_left, high_right;
  } cases[] = {
      {0xFF, true, true, true, true},   {0x0F, false, true, false, true}, {0xF0, true, false, true, false},
      {0x12, true, false, false, true}, {0x21, false, true, true, false}, {0x00, false, false, false, false},
  };
  for (const auto& c : cases) {
    Chip chip(ntsc, true);
    chip.psg.write_stereo(c.stereo);
    chip.tone(0, int(low));
    chip.tone(1, int(high));
    chip.write({attenuation(0, 0), attenuation(1, 0)});
    const Output out = chip.run(steps_per_second / 4);
    const double rate = chip.actual_rate();
    // A tone counts as heard when its amplitude at that channel's frequency exceeds 500.
    auto heard = [&](const std::vector<int16_t>& s, double period) {
      return tone_amplitude(tail(s, 500), chip.tone_freq(int(period)), rate) > 500;
    };
    EXPECT_EQ(heard(out.left, low), c.low_left) << std::hex << int(c.stereo);
    EXPECT_EQ(heard(out.right, low), c.low_right) << std::hex << int(c.stereo);
    EXPECT_EQ(heard(out.left, high), c.high_left) << std::hex << int(c.stereo);
    EXPECT_EQ(heard(out.right, high), c.high_right) << std::hex << int(c.stereo);
  }
  // The noise channel is routed by bits 3 and 7.
  Chip chip(ntsc, true);
  // 0x08 sets only bit 3, so the noise goes right and every left sample stays 0.
  chip.psg.write_stereo(0x08);
  chip.write({0xE4, 0xF0});
  const Output out = chip.run(20000);
  EXPECT_TRUE(std::all_of(out.left.begin(), out.left.end(), [](int16_t s) { return s == 0; }));
  EXPECT_GT(*std::max_element(out.right.begin(), out.right.end()), 1000);
}

// With 16-cycle steps an NTSC frame of 59736 cycles is 3733.5 steps, and 3733.5 / 735.56 is about
// 5.08 steps a sample; PAL gives 4460.25 / 887.5, about 5.03, and both are within 0.05 of 5.07.
TEST(SN76489, SamplesPerFrame) {
  const struct {
    long clock;
    long cycles_per_frame;
    int frames;
    double per_frame;
  } cases[] = {{ntsc, 59736, 60, 735.56}, {pal, 71364, 50, 887.5}};
  for (const auto& c : cases) {
    Chip chip(c.clock);
    const long steps = c.cycles_per_frame * c.frames / SN76489::cycles_per_step;
    const Output out = chip.run(steps);
    EXPECT_NEAR(double(out.left.size()) / c.frames, c.per_frame, 0.05) << c.clock;
    // About one step in five yields a sample.
    EXPECT_NEAR(double(steps) / double(out.left.size()), 5.07, 0.05);
  }
}

// What a script of writes leaves: the samples and the chip's state block.
struct Played {
  Output out;
  std::vector<uint8_t> state;
};

struct Write {
  long step;  // before this step
  int byte;   // a register byte, or the stereo register when above 0xFF
};

// Applies every write due at or before the current step, then runs up to the next write's step or
// the end in blocks of at most block steps; writes at or past steps are never applied, and the
// 83-byte state is saved last for comparison.
Played play(bool stereo, const std::vector<Write>& script, long steps, long block) {
  Chip chip(ntsc, stereo);
  Played p;
  long done = 0;
  auto w = script.begin();
  while (done < steps) {
    for (; w != script.end() && w->step <= done; ++w)
      w->byte > 0xFF ? chip.psg.write_stereo(uint8_t(w->byte)) : chip.psg.write_register(uint8_t(w->byte));
    const long until = w == script.end() ? steps : std::min(steps, w->step);
    const Output out = chip.run(until - done, block);
    p.out.left.insert(p.out.left.end(), out.left.begin(), out.left.end());
    p.out.right.insert(p.out.right.end(), out.right.begin(), out.right.end());
    done = until;
  }
  Serializer s(Serializer::Save, 83);
  chip.psg.serialize(s);
  p.state.assign(s.data(), s.data() + 83);
  return p;
}

// Writes at random steps to random registers: every period class, noise
// rate and volume meets every other, and the blocks end anywhere.
std::vector<Write> random_script(uint32_t seed, long steps, bool stereo) {
  std::vector<Write> script;
  for (long step = 0; step < steps;) {
    // Each linear congruential step gives one seed whose separate bit fields choose the gap, the
    // register, the value and the kind of write.
    seed = seed * 1664525 + 1013904223;
    // Gaps of 0 to 399 steps, so some writes share a step and the run's blocks are cut at varied
    // points.
    step += (seed >> 8) % 400;
    const int r = (seed >> 20) & 7;
    // Latch byte for register r from 0 to 7 with a four-bit value; an even r below 6 is a tone
    // period, an odd r a volume.
    int byte = int(0x80 | (r << 4) | ((seed >> 24) & 15));
    if ((seed & 3) == 0) byte = int((seed >> 10) & 0x3F);  // a data byte
    // For a tone register the low four bits are latched first and the data byte 0 then clears the
    // high bits, giving periods 0 to 15.
    if ((seed & 0x30) == 0 && !(r & 1) && r < 6) {
      // Short periods too: 0 to 15 as latch and data.
      script.push_back({step, int(0x80 | (r << 4) | ((seed >> 12) & 15))});
      byte = 0;
    }
    // In stereo scripts a quarter of the writes become stereo writes, marked by 0x100 above the
    // byte.
    if (stereo && (seed & 0xC0) == 0) byte = int(0x100 | ((seed >> 14) & 0xFF));
    script.push_back({step, byte});
  }
  return script;
}

// Blocks of every size must give the same samples and the same final state as single steps; sizes
// 2, 3, 14, 15 and 57 and the largest block end at varied points against the sample timing.
TEST(SN76489, ABlockPlaysAsItsStepsOneByOne) {
  const struct {
    const char* what;
    bool stereo;
    std::vector<Write> script;
  } cases[] = {
      {"audible tones",
       false,
       {{0, 0x8E}, {0, 0x0F}, {0, 0x90}, {0, 0xAB}, {0, 0x00}, {0, 0xB3}, {0, 0xCC}, {0, 0x01}, {0, 0xD0}}},
      {"periods 0, 1 and 5",
       false,
       {{0, 0x80},
        {0, 0x00},
        {0, 0x90},
        {0, 0xA1},
        {0, 0x00},
        {0, 0xB0},
        {0, 0xC5},
        {0, 0x00},
        {0, 0xD0},
        {900, 0x97}}},
      {"a shorter period below the count", false, {{0, 0x8F}, {0, 0x3F}, {0, 0x90}, {700, 0x8C}, {700, 0x00}}},
      {"periodic noise, rate 1", false, {{0, 0xE1}, {0, 0xF0}, {3000, 0xF4}}},
      {"white noise along tone 2", false, {{0, 0xC3}, {0, 0x01}, {0, 0xE7}, {0, 0xF2}, {1500, 0xC0}, {1500, 0x00}}},
      {"noise along a silent tone 2 of period 0", false, {{0, 0xC0}, {0, 0x00}, {0, 0xE3}, {0, 0xF0}}},
      {"noise volume between shifts",
       false,
       {{0, 0xE6}, {0, 0xF0}, {101, 0xF8}, {202, 0xF0}, {203, 0xFF}, {350, 0xF0}}},
      {"stereo routing changes",
       true,
       {{0, 0x85}, {0, 0x04}, {0, 0x90}, {0, 0xE4}, {0, 0xF1}, {0, 0x1F1}, {400, 0x110}, {800, 0x1FF}}},
      {"random writes", false, random_script(7, 40000, false)},
      {"random writes, stereo", true, random_script(11, 40000, true)},
  };
  const long steps = 40000;
  for (const auto& c : cases) {
    const Played one_by_one = play(c.stereo, c.script, steps, 1);
    // 40000 steps at about five steps a sample give near 7900 samples, so fewer than 7000 means
    // the run fell short.
    ASSERT_GT(one_by_one.out.left.size(), 7000u) << c.what;
    for (long block : {2L, 3L, 14L, 15L, 57L, SN76489::max_block_steps}) {
      const Played blocks = play(c.stereo, c.script, steps, block);
      EXPECT_EQ(blocks.out.left, one_by_one.out.left) << c.what << ", blocks of " << block;
      EXPECT_EQ(blocks.out.right, one_by_one.out.right) << c.what << ", blocks of " << block;
      EXPECT_EQ(blocks.state, one_by_one.state) << c.what << ", blocks of " << block;
    }
  }
}

TEST(SN76489, SaveStateBlock) {
  Chip chip;
  chip.tone(0, 300);
  chip.tone(2, 77);
  chip.write({attenuation(0, 2), attenuation(2, 5), 0xE7, 0xF1});
  chip.run(12345);
  // Setting clock to -96 and the stereo byte just before saving puts known values in the last
  // fields of the block.
  chip.psg.clock = -96;
  chip.psg.write_stereo(0x3C);

  Serializer measure(Serializer::Measure);
  chip.psg.serialize(measure);
  // The block holds the tone periods from byte 0, the noise control at 12, the amplitudes from 16
  // (attenuation 2 stored as 39), the latch at 68, the shift register at 69 to 72, the noise
  // period at 73, the stereo byte at 77 and the clock at 79 to 82.
  ASSERT_EQ(measure.position(), 83u);
  Serializer save(Serializer::Save, 83);
  chip.psg.serialize(save);
  const uint8_t* b = save.data();
  EXPECT_EQ(b[0] | b[1] << 8, 300) << "tone period 0 first";
  EXPECT_EQ(b[12], 7) << "noise control";
  EXPECT_EQ(b[16], 39) << "amplitude 0";
  EXPECT_EQ(b[68], chip.psg.latch);
  EXPECT_EQ(get_le32(b + 69), chip.psg.lfsr);
  EXPECT_EQ(b[73], 128) << "noise period";
  EXPECT_EQ(b[77], 0x3C) << "stereo";
  EXPECT_EQ(int32_t(get_le32(b + 79)), -96) << "clock last";

  // A fresh chip loaded from the block saves the same block and plays on alike.
  Chip copy;
  Serializer load(Serializer::Load, 83);
  std::copy(b, b + 83, load.data());
  copy.psg.serialize(load);
  Serializer again(Serializer::Save, 83);
  copy.psg.serialize(again);
  // A block loaded into a fresh chip must save back byte for byte, and both chips must then stay
  // alike over 50000 more steps.
  EXPECT_TRUE(std::equal(b, b + 83, again.data()));
  chip.run(50000);
  copy.run(50000);
  EXPECT_EQ(copy.psg.lfsr, chip.psg.lfsr);
  EXPECT_EQ(copy.psg.level[2], chip.psg.level[2]);
}

}  // namespace
