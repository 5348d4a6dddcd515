// The sound chip inside a console unit: programs write it through the CPU's
// ports, the unit clocks it and its samples reach the host as source 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "core/sn76489.h"
#include "tests/sound/spectrum.h"
#include "tests/support/harness.h"

namespace {

struct Capture {
  std::vector<int16_t> left, right;
  std::vector<int16_t> second_left, second_right;  // source 2: unit 2 of a link
  long other_sources = 0;
  void clear() { *this = Capture(); }
};
Capture captured;

void on_audio(int32_t left, int32_t right, int source) {
  if (source == 0) {
    captured.left.push_back(int16_t(left));
    captured.right.push_back(int16_t(right));
  } else if (source == 2) {
    captured.second_left.push_back(int16_t(left));
    captured.second_right.push_back(int16_t(right));
  } else {
    ++captured.other_sources;
  }
}

bool silent(const std::vector<int16_t>& s, int limit = 0) {
  return std::all_of(s.begin(), s.end(), [=](int16_t v) { return std::abs(v) <= limit; });
}

std::vector<uint8_t> image;

// The program's parameters are the bytes from 0x100 on.
void start(const char* fixture, int system, int region, std::initializer_list<uint8_t> parameters,
           int mode = LoadMode::Normal) {
  harness::install_callbacks();
  Emulator::set_audio_callback(on_audio);
  captured.clear();
  image = harness::fixture(fixture, 32768);
  std::copy(parameters.begin(), parameters.end(), image.begin() + 0x100);
  Emulator::set_region(region);
  if (system == SystemType::GameGear)
    Emulator::load_gg(image.data(), uint32_t(image.size()), mode);
  else if (system == SystemType::Sg1000)
    Emulator::load_sg1000(image.data(), uint32_t(image.size()));
  else
    Emulator::load_sms(image.data(), uint32_t(image.size()));
  Emulator::power();
}

double rms(const std::vector<int16_t>& s) {
  double sum = 0;
  for (int16_t v : s) sum += double(v) * v;
  return std::sqrt(sum / double(s.size()));
}

TEST(SoundUnit, SamplesPerFrameAndPitchOnNtscAndPal) {
  const struct {
    int region;
    long clock;
    int frames;
    double per_frame;
  } cases[] = {{Region::Usa, SN76489::ntsc_clock, 60, 735.56}, {Region::Europe, SN76489::pal_clock, 50, 887.46}};
  for (const auto& c : cases) {
    start("two_tones", SystemType::Sms, c.region, {0});
    std::vector<size_t> per_frame;
    for (int f = 0; f < c.frames; ++f) {
      const size_t before = captured.left.size();
      Emulator::run_frame();
      per_frame.push_back(captured.left.size() - before);
    }
    // The first frame lacks the part of its last line that the chip runs
    // only at that line's end, after the frame has gone to the host.
    const double rest = double(captured.left.size() - per_frame[0]) / (c.frames - 1);
    EXPECT_NEAR(rest, c.per_frame, 0.1) << "region " << c.region;
    for (size_t f = 1; f < per_frame.size(); ++f) EXPECT_NEAR(double(per_frame[f]), c.per_frame, 1.5) << f;
    EXPECT_EQ(captured.other_sources, 0);
    EXPECT_TRUE(captured.second_left.empty());
    EXPECT_EQ(captured.left, captured.right) << "one channel outside the Game Gear";

    const std::vector<int16_t> s = tail(captured.left, 500);
    const double rate = psg_sample_rate(c.clock);
    EXPECT_NEAR(pitch_near(s, rate, tone_freq(c.clock, 254), 20), tone_freq(c.clock, 254), 0.5);
    EXPECT_NEAR(pitch_near(s, rate, tone_freq(c.clock, 100), 20), tone_freq(c.clock, 100), 0.5);
  }
  Emulator::set_region(Region::Usa);
}

TEST(SoundUnit, GameGearStereoPort) {
  const long clock = SN76489::ntsc_clock;
  const double low = tone_freq(clock, 254), high = tone_freq(clock, 100);
  // Tone 0 to the left (bit 4), tone 1 to the right (bit 1).
  start("two_tones", SystemType::GameGear, Region::Usa, {0x12});
  harness::run_frames(30);
  const double rate = psg_sample_rate(clock);
  const std::vector<int16_t> left = tail(captured.left, 500), right = tail(captured.right, 500);
  EXPECT_GT(tone_amplitude(left, low, rate), 1000);
  EXPECT_LT(tone_amplitude(left, high, rate), 50);
  EXPECT_GT(tone_amplitude(right, high, rate), 1000);
  EXPECT_LT(tone_amplitude(right, low, rate), 50);

  // Running a Master System cartridge the Game Gear has no stereo port.
  start("two_tones", SystemType::GameGear, Region::Usa, {0x12}, LoadMode::SmsMode);
  harness::run_frames(30);
  EXPECT_EQ(captured.left, captured.right);
  EXPECT_GT(tone_amplitude(tail(captured.left, 500), low, rate), 1000);
}

TEST(SoundUnit, LinkedGameGearsSendSourcesZeroAndTwo) {
  const long clock = SN76489::ntsc_clock;
  const double rate = psg_sample_rate(clock);
  start("two_tones", SystemType::GameGear, Region::Usa, {0x12}, LoadMode::Link);
  harness::run_frames(60);
  EXPECT_EQ(captured.other_sources, 0);
  ASSERT_GT(captured.second_left.size(), 40000u);
  // Unit 2 trails unit 1 by 149,340 CPU cycles.
  const double behind = 149340 * rate / clock;
  EXPECT_NEAR(double(captured.left.size() - captured.second_left.size()), behind, 3);
  // Each unit plays its own copy of the program, in stereo.
  const std::vector<int16_t> left = tail(captured.second_left, 500), right = tail(captured.second_right, 500);
  EXPECT_GT(tone_amplitude(left, tone_freq(clock, 254), rate), 1000);
  EXPECT_LT(tone_amplitude(left, tone_freq(clock, 100), rate), 50);
  EXPECT_GT(tone_amplitude(right, tone_freq(clock, 100), rate), 1000);
  EXPECT_LT(tone_amplitude(right, tone_freq(clock, 254), rate), 50);
  Emulator::unload();
}

// The noise flips between the same two levels as a tone, so at the same
// attenuation it is as loud: its RMS over the tone's, on every system and
// on both sides of the Game Gear's stereo output. The bass cut and the band
// limit take about 5% of the noise's RMS, spread as it is from 0 Hz to past
// 22 kHz, and next to none of a 1.75 kHz tone's.
TEST(SoundUnit, NoiseIsAsLoudAsAToneOfTheSameAttenuation) {
  for (int system : {SystemType::Sms, SystemType::GameGear, SystemType::Sg1000}) {
    auto play = [&](uint8_t noise) {
      start("tone_or_noise", system, Region::Usa, {noise});
      harness::run_frames(30);
      return captured;
    };
    const Capture tone = play(0), noise = play(1);
    const double left = rms(tail(noise.left, 2000)) / rms(tail(tone.left, 2000));
    const double right = rms(tail(noise.right, 2000)) / rms(tail(tone.right, 2000));
    EXPECT_NEAR(left, 0.95, 0.02) << "system " << system;
    EXPECT_NEAR(right, 0.95, 0.02) << "system " << system;
    EXPECT_GT(rms(tail(tone.left, 2000)), 2000) << "system " << system;
  }
}

// The SG-1000 tells its chips apart by address lines 7 and 6 alone: every
// port of 0x40-0x7F reaches the sound chip, and 0x00-0x3F reaches nothing.
TEST(SoundUnit, Sg1000SoundChipAnswersEveryPortOfItsRange) {
  const long clock = SN76489::ntsc_clock;
  const struct {
    uint8_t port;
    bool heard;
  } cases[] = {{0x40, true}, {0x41, true}, {0x65, true}, {0x7E, true}, {0x7F, true}, {0x3F, false}, {0x20, false}};
  for (const auto& c : cases) {
    start("tone_or_noise", SystemType::Sg1000, Region::Usa, {0, c.port});
    harness::run_frames(30);
    const double a = tone_amplitude(tail(captured.left, 2000), tone_freq(clock, 0x040), psg_sample_rate(clock));
    if (c.heard) {
      EXPECT_GT(a, 1000) << "port " << std::hex << int(c.port);
    } else {
      EXPECT_TRUE(silent(captured.left)) << "port " << std::hex << int(c.port);
    }
  }
}

// Where the step of a write shows in the samples, in samples from the first
// one, with linear interpolation at half its height.
double step_position(const std::vector<int16_t>& s) {
  const int16_t peak = *std::max_element(s.begin(), s.end());
  const double half = peak / 2.0;
  for (size_t i = 1; i < s.size(); ++i)
    if (s[i] >= half) return double(i - 1) + (half - s[i - 1]) / double(s[i] - s[i - 1]);
  return -1;
}

TEST(SoundUnit, AWriteIsHeardAtItsOwnCycle) {
  // The chip is caught up before the write: the step lands where the write
  // happened, not at the line end where the chip last ran.
  const double samples_per_cycle = psg_sample_rate(SN76489::ntsc_clock) / SN76489::ntsc_clock;
  std::vector<double> offsets;
  for (int count = 1; count <= 52; count += 3) {
    start("timed_write", SystemType::Sms, Region::Usa, {uint8_t(count)});
    harness::run_frames(1);
    ASSERT_GT(captured.left.size(), 100u);
    const double write_cycle = 13.0 * (count - 1);
    offsets.push_back(step_position(captured.left) - write_cycle * samples_per_cycle);
  }
  const auto [lo, hi] = std::minmax_element(offsets.begin(), offsets.end());
  EXPECT_LT(*hi - *lo, 0.5) << "the writes spread over three lines";
}

// Krom's audio player: up and down pick a field, left and right change it,
// and button 1 plays while it is held.
class SmsAudio : public ::testing::Test {
 protected:
  void SetUp() override {
    rom = harness::read_file(VANTREL_TESTROMS "/sms/SMSAudio.sms");
    ASSERT_EQ(rom.size(), 131072u);
    harness::install_callbacks();
    Emulator::set_audio_callback(on_audio);
    Emulator::set_port_device(0, DeviceKind::Joypad);
    Emulator::set_region(Region::Usa);
    Emulator::load_sms(rom.data(), uint32_t(rom.size()));
    Emulator::power();
    harness::run_frames(30);
  }
  void TearDown() override { Emulator::set_port_device(0, DeviceKind::None); }

  // Holds a button until the program has taken it, then lets go.
  template <class Done>
  void press(int input, Done done) {
    harness::joypad = uint16_t(1 << input);
    for (int f = 0; f < 40 && !done(); ++f) Emulator::run_frame();
    harness::joypad = 0;
    harness::run_frames(20);
    ASSERT_TRUE(done()) << "button " << input;
  }

  std::vector<uint8_t> rom;
};

TEST_F(SmsAudio, PlaysTheChosenToneWhileButtonOneIsHeld) {
  using harness::ram;
  // Tone generator 1 on, then its frequency field, one step down from 0.
  press(InputId::Right, [] { return ram(0x0003) == 1; });
  press(InputId::Down, [] { return ram(0x0002) == 1; });
  press(InputId::Down, [] { return ram(0x0002) == 2; });
  press(InputId::Left, [] { return (ram(0x000B) | ram(0x000C) << 8) != 0; });
  const int period = ram(0x000B) | (ram(0x000C) & 3) << 8;
  ASSERT_GT(period, 1000);

  captured.clear();
  harness::run_frames(30);
  EXPECT_TRUE(silent(captured.left)) << "nothing plays while button 1 is up";

  captured.clear();
  harness::joypad = 1 << InputId::A;
  harness::run_frames(60);
  harness::joypad = 0;
  const long clock = SN76489::ntsc_clock;
  const std::vector<int16_t> tone = tail(captured.left, 2000);
  EXPECT_NEAR(strongest_pitch(tone, psg_sample_rate(clock)), tone_freq(clock, period), 0.5) << "period " << period;
  EXPECT_GT(tone_amplitude(tone, tone_freq(clock, period), psg_sample_rate(clock)), 1000);

  captured.clear();
  harness::run_frames(60);
  EXPECT_TRUE(silent(tail(captured.left, captured.left.size() / 2), 2)) << "silent again once released";
}

}  // namespace
