// The sound driver end to end: SDL's disk driver writes what the device
// plays, which the tests measure. Where what is heard depends on the writer
// keeping up with the device, the device runs on the test's clock
// (stepped_device.h); the tests of a device that stands still or goes away
// play into a file in real time, the driver's clock skipping its sleeps.
#include "host/dsound.h"
#include "tests/audio_driver/open_device.h"
#include "tests/audio_driver/sdl_ring.h"
#include "tests/audio_driver/stepped_device.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr double kTone = 440.0;
constexpr unsigned kRate = 44100;

std::uint32_t pack(int left, int right) {
  return static_cast<std::uint32_t>(static_cast<std::uint16_t>(left)) << 16 | static_cast<std::uint16_t>(right);
}

// A square wave of the emulation's rate, never zero, so that the played span
// of a tone can be counted frame by frame.
struct Square {
  double freq;
  int amplitude;
  std::uint64_t n = 0;
  int next() {
    const double phase = std::fmod(static_cast<double>(n++) * freq / kRate, 1.0);
    return phase < 0.5 ? amplitude : -amplitude;
  }
};

void write_tone(DSound& sound, unsigned frames, int left_amplitude, int right_amplitude) {
  Square left{kTone, left_amplitude}, right{kTone, right_amplitude};
  for (unsigned i = 0; i < frames; ++i) sound.write_sample(pack(left.next(), right.next()));
}

// Blocks of silence complete the last block, push it through the cursor and
// leave the whole ring silent.
void flush(DSound& sound, unsigned block_frames) {
  for (unsigned i = 0; i < 13 * block_frames; ++i) sound.write_sample(0);
}

struct Frames {
  std::vector<std::int16_t> samples;  // interleaved left, right
  std::size_t size() const { return samples.size() / 2; }
  int at(std::size_t frame, int channel) const { return samples[frame * 2 + channel]; }
};

Frames read_frames(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Frames f;
  f.samples.resize(bytes.size() / 2);
  std::memcpy(f.samples.data(), bytes.data(), f.samples.size() * 2);
  return f;
}

struct Span {
  std::size_t first = 0, count = 0;
};

// From the first to the last frame that is not silent.
Span sounding_span(const Frames& f) {
  std::size_t first = f.size(), last = 0;
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (f.at(i, 0) != 0 || f.at(i, 1) != 0) {
      first = std::min(first, i);
      last = i;
    }
  }
  return first > last ? Span{} : Span{first, last - first + 1};
}

std::size_t silent_frames(const Frames& f, Span s) {
  std::size_t n = 0;
  for (std::size_t i = s.first; i < s.first + s.count; ++i) n += f.at(i, 0) == 0 && f.at(i, 1) == 0;
  return n;
}

double goertzel_power(const Frames& f, Span s, int channel, double freq, double rate) {
  const double w = 2.0 * std::numbers::pi * freq / rate;
  const double coeff = 2.0 * std::cos(w);
  double s1 = 0, s2 = 0;
  for (std::size_t i = s.first; i < s.first + s.count; ++i) {
    const double s0 = f.at(i, channel) + coeff * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return s1 * s1 + s2 * s2 - coeff * s1 * s2;
}

// The frequency of the strongest component between lo and hi, to 0.01 Hz.
double peak_frequency(const Frames& f, Span s, int channel, double rate, double lo, double hi) {
  double best = lo, best_power = -1;
  for (double step : {1.0, 0.1, 0.01}) {
    for (double freq = lo; freq <= hi; freq += step) {
      const double p = goertzel_power(f, s, channel, freq, rate);
      if (p > best_power) {
        best_power = p;
        best = freq;
      }
    }
    lo = best - step;
    hi = best + step;
  }
  return best;
}

double rms(const Frames& f, Span s, int channel) {
  double sum = 0;
  for (std::size_t i = s.first; i < s.first + s.count; ++i)
    sum += static_cast<double>(f.at(i, channel)) * f.at(i, channel);
  return std::sqrt(sum / static_cast<double>(s.count));
}

// The driver's clock in the tests of a device that goes away: real time, but
// while the test says so a sleep is skipped and the clock moved on by it
// instead. The time the driver keeps by the clock while its device is away
// is then exact, and costs the test no real time, on a machine however busy.
class SkippingClock final : public MonotonicClock {
 public:
  std::int64_t now() override { return real() + slept_.load(); }
  void sleep_until(std::int64_t time) override {
    const std::int64_t ahead = time - now();
    if (ahead <= 0) return;
    if (skipping_)
      slept_ += ahead;
    else
      std::this_thread::sleep_for(std::chrono::nanoseconds(ahead));
  }
  void skip(bool skipping) { skipping_ = skipping; }
  // What the driver skipped of its sleeps, in nanoseconds.
  std::int64_t slept() const { return slept_.load(); }

 private:
  static std::int64_t real() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  std::atomic<bool> skipping_{true};
  std::atomic<std::int64_t> slept_{0};
};

// Writes a block at a time, as the emulation would, the clock keeping real
// time, until a device takes the sound again (the reopener tries about once a
// second). False after a minute without one: an event bound, which a
// machine however busy does not reach.
bool plays_again(DSound& sound, SkippingClock& clock) {
  clock.skip(false);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < until) {
    write_tone(sound, 441, 4000, 4000);
    if (sound.has_device()) return true;
  }
  return false;
}

// Three seconds of sound take at least about that long: the writer waits for
// the device (SDL's disk device sleeps whole milliseconds, so it runs up to a
// sixth fast), or for the clock where the new device is slow to start. How
// much longer a busy machine lets them take is the device's affair.
void expect_paced_again(DSound& sound, SkippingClock& clock, unsigned rate) {
  const std::int64_t start = clock.now();
  write_tone(sound, 3 * rate, 8000, 8000);
  EXPECT_GT(std::chrono::nanoseconds(clock.now() - start), std::chrono::milliseconds(2400));
}

std::string output_path() {
  std::filesystem::create_directories(VANTREL_TEST_OUTPUT);
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return std::string(VANTREL_TEST_OUTPUT) + "/dsound_" + info->name();
}

class DSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::remove(path_);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path_.c_str(), 1);
  }
  Frames played(DSound& sound) {
    sound.release();
    return read_frames(path_);
  }
  std::string path_ = output_path() + ".raw";
};

// The driver on SDL's disk device with the test as its clock.
class SteppedTest : public ::testing::Test {
 protected:
  SteppedTest() : device_(output_path() + ".pipe"), sound_(device_.maker(), device_) { sound_.set_volume(100); }
  Frames played() {
    sound_.release();
    return Frames{device_.heard()};
  }
  SteppedDevice device_;
  DSound sound_;
};

unsigned block_frames(unsigned speed, int correction = 0) {
  return sound_geometry(44100 + correction, speed, 120).block_frames;
}

}  // namespace

TEST_F(SteppedTest, FiveSecondsOfToneArriveWholeAtPitch) {
  sound_.create(0, 100, 0);
  write_tone(sound_, 5 * kRate, 8000, 8000);
  flush(sound_, block_frames(100));
  const Frames f = played();
  const Span tone = sounding_span(f);
  // Every block played exactly once: no frame lost, none repeated.
  EXPECT_EQ(tone.count, 5 * kRate);
  EXPECT_EQ(tone.count * 4, 882000u);
  EXPECT_EQ(silent_frames(f, tone), 0u);
  EXPECT_NEAR(peak_frequency(f, tone, 0, kRate, 400, 480), kTone, 0.05);
  EXPECT_NEAR(peak_frequency(f, tone, 1, kRate, 400, 480), kTone, 0.05);
  EXPECT_EQ(f.at(tone.first, 0), 8000);
  // Five seconds of sound took the device five seconds, and the writer
  // waited for it: a writer that kept no time would be done at once.
  EXPECT_GT(std::chrono::nanoseconds(device_.now()), std::chrono::milliseconds(5000));
}

TEST_F(SteppedTest, SpeedOneAndAHalfPlaysAtOneAndAHalfTheRate) {
  sound_.create(0, 150, 0);
  write_tone(sound_, 2 * kRate, 8000, 8000);
  flush(sound_, block_frames(150));
  const Frames f = played();
  const Span tone = sounding_span(f);
  EXPECT_EQ(tone.count, 2 * kRate);
  EXPECT_EQ(silent_frames(f, tone), 0u);
  // The same frames taken 66,150 times a second: the tone rises by half.
  EXPECT_NEAR(peak_frequency(f, tone, 0, 66150, 600, 720), 660.0, 0.1);
}

TEST_F(SteppedTest, FrequencyCorrectionChangesTheRate) {
  sound_.create(0, 50, -300);
  write_tone(sound_, kRate / 2, 8000, 8000);
  flush(sound_, block_frames(50, -300));
  const Frames f = played();
  const Span tone = sounding_span(f);
  EXPECT_EQ(tone.count, kRate / 2);
  EXPECT_NEAR(peak_frequency(f, tone, 0, 21900, 200, 240), 440.0 * 21900 / 44100, 0.2);
}

TEST_F(SteppedTest, HalfVolumeAttenuatesFifteenDecibels) {
  sound_.create(0, 100, 0);
  write_tone(sound_, kRate, 16000, 16000);
  sound_.set_volume(50);
  write_tone(sound_, kRate, 16000, 16000);
  flush(sound_, block_frames(100));
  const Frames f = played();
  const Span tone = sounding_span(f);
  ASSERT_EQ(tone.count, 2 * kRate);
  // The volume acts at the cursor, some 110 ms behind the writer: measure well
  // inside each second.
  const Span loud{tone.first + kRate / 10, kRate / 2};
  const Span soft{tone.first + kRate + kRate / 4, kRate / 2};
  const double ratio = rms(f, soft, 0) / rms(f, loud, 0);
  EXPECT_NEAR(20 * std::log10(ratio), -15.0, 0.05);
  EXPECT_NEAR(ratio, 0.1778, 0.001);
}

TEST_F(SteppedTest, VolumeZeroIsSilentAndSurvivesRecreation) {
  sound_.set_volume(0);
  sound_.create(0, 100, 0);
  sound_.create(0, 150, 0);
  write_tone(sound_, kRate / 2, 16000, 16000);
  flush(sound_, block_frames(150));
  const Frames f = played();
  EXPECT_EQ(sounding_span(f).count, 0u);
  EXPECT_GT(f.size(), kRate / 2) << "the device played nothing";
}

TEST_F(SteppedTest, LeftAndRightStayWhereTheyBelong) {
  sound_.create(0, 100, 0);
  write_tone(sound_, kRate, 6000, 0);
  flush(sound_, block_frames(100));
  const Frames f = played();
  const Span tone = sounding_span(f);
  ASSERT_EQ(tone.count, kRate);
  EXPECT_NEAR(rms(f, tone, 0), 6000.0, 1.0);
  EXPECT_EQ(rms(f, tone, 1), 0.0);
}

TEST_F(SteppedTest, NegativeSamplesKeepTheirChannel) {
  sound_.create(0, 100, 0);
  for (unsigned i = 0; i < kRate / 4; ++i) sound_.write_sample(pack(-1234, 567));
  flush(sound_, block_frames(100));
  const Frames f = played();
  const Span tone = sounding_span(f);
  ASSERT_EQ(tone.count, kRate / 4);
  EXPECT_EQ(f.at(tone.first, 0), -1234);
  EXPECT_EQ(f.at(tone.first, 1), 567);
}

TEST_F(SteppedTest, InactiveWritesSilence) {
  sound_.set_active(false);
  sound_.create(0, 100, 0);
  write_tone(sound_, kRate / 2, 8000, 8000);
  sound_.set_active(true);
  write_tone(sound_, kRate / 2, 8000, 8000);
  flush(sound_, block_frames(100));
  // Only the second half sounds; the silent half still took its place.
  const Frames f = played();
  const Span tone = sounding_span(f);
  EXPECT_EQ(tone.count, kRate / 2);
  EXPECT_GE(tone.first, kRate / 2);
}

TEST_F(SteppedTest, StallOfThreeHundredMillisecondsPlaysSilenceThenRecovers) {
  sound_.create(0, 100, 0);
  write_tone(sound_, kRate, 8000, 8000);
  device_.play_for(std::chrono::milliseconds(300));
  write_tone(sound_, kRate, 8000, 8000);
  flush(sound_, block_frames(100));
  const Frames f = played();
  const Span all = sounding_span(f);
  // The device plays silence where the writer wrote nothing new, never the
  // ring's last 120 ms again; the writer then restarts at the cursor, losing
  // at most the block under it, and the second second plays at pitch.
  const std::size_t silent = silent_frames(f, all);
  EXPECT_GT(silent, kRate / 10);
  EXPECT_LE(all.count - silent, 2 * kRate);
  EXPECT_GE(all.count - silent, 2 * kRate - 2 * block_frames(100) - 512);
  const Span last{all.first + all.count - kRate / 2, kRate / 2};
  EXPECT_NEAR(peak_frequency(f, last, 0, kRate, 400, 480), kTone, 0.1);
}

TEST_F(SteppedTest, StoppedPlaybackNeverBlocksTheWriter) {
  sound_.create(0, 100, 0);
  sound_.stop();
  const std::int64_t stopped_at = device_.now();
  write_tone(sound_, 20 * kRate, 8000, 8000);  // would take 20 s if paced
  EXPECT_EQ(device_.now(), stopped_at) << "the writer waited for a stopped device";
  sound_.play();
  write_tone(sound_, kRate / 4, 8000, 8000);
  flush(sound_, block_frames(100));
  EXPECT_EQ(sounding_span(played()).count, kRate / 4);
}

// A device whose thread stops taking frames while SDL still counts it as
// playing: the writer neither hangs nor races, it keeps time by its clock.
// Once the cursor moves again the device paces again; one that stood still
// for longer than the bound is given up and a new one opened in its place
// (the old one's sound file is then written anew, so the first tone is no
// longer in it).
TEST_F(DSoundTest, StuckDeviceKeepsRealTimeAndIsGivenUpPastTheBound) {
  struct Case {
    std::chrono::milliseconds hold;
    bool kept;
  };
  for (const Case c : {Case{std::chrono::milliseconds(2000), true}, {std::chrono::milliseconds(5000), false}}) {
    SkippingClock clock;
    DSound sound(nullptr, clock);
    sound.set_volume(100);
    sound.create(0, 100, 0);
    write_tone(sound, kRate / 4, 8000, 8000);
    const SDL_AudioDeviceID device = open_device();
    ASSERT_EQ(SDL_GetAudioDeviceStatus(device), SDL_AUDIO_PLAYING);
    std::chrono::nanoseconds took{};
    {
      const HeldDevice held(device);
      const std::int64_t start = clock.now();
      write_tone(sound, static_cast<unsigned>(c.hold.count() * kRate / 1000), 8000, 8000);
      took = std::chrono::nanoseconds(clock.now() - start);
    }
    EXPECT_GT(took, c.hold * 3 / 4) << c.hold.count();
    EXPECT_LT(took, c.hold * 5 / 4) << c.hold.count();
    ASSERT_TRUE(plays_again(sound, clock)) << c.hold.count();
    write_tone(sound, kRate / 2, 4000, 4000);
    flush(sound, block_frames(100));
    const Frames f = played(sound);
    EXPECT_GT(sounding_span(f).count, kRate / 4) << c.hold.count();
    bool first_tone = false;
    for (std::size_t i = 0; i < f.size(); ++i) first_tone |= f.at(i, 0) == 8000;
    EXPECT_EQ(first_tone, c.kept) << c.hold.count();
  }
}

// SDL's ring, whose device SDL stops (as when its server goes) once the
// writer waits for it, from inside that wait.
class StoppedInAWait final : public SdlRing {
 public:
  void wait_for_cursor(std::uint64_t target, std::chrono::milliseconds timeout) override {
    if (std::exchange(stop_at_next_wait, false)) SDL_PauseAudioDevice(open_device(), 1);
    ring_.wait_for_cursor(target, timeout);
  }
  bool stop_at_next_wait = false;
};

// A device that stops taking frames behind the driver's back, before or
// during a wait, counts as lost: the writer neither hangs nor races, it keeps
// time by its clock while no device opens, and plays again once one does.
TEST_F(DSoundTest, LostDeviceKeepsRealTime) {
  for (const bool during_a_wait : {false, true}) {
    AudioSystem service;
    ASSERT_TRUE(service.open());
    SkippingClock clock;
    StoppedInAWait* ring = nullptr;
    DSound sound(
        [&ring] {
          auto made = std::make_unique<StoppedInAWait>();
          ring = made.get();
          return made;
        },
        clock);
    sound.create(0, 100, 0);
    ASSERT_NE(open_device(), 0u);
    // The server goes: no new device opens either.
    setenv("SDL_DISKAUDIOFILE", "/nonexistent-folder/out.raw", 1);
    if (during_a_wait)
      ring->stop_at_next_wait = true;
    else
      SDL_PauseAudioDevice(open_device(), 1);
    const std::int64_t start = clock.now();
    write_tone(sound, 3 * kRate, 8000, 8000);
    EXPECT_FALSE(ring->stop_at_next_wait) << "the writer never waited";
    // Three seconds of sound, the time it took to notice the loss during a
    // wait (a look at the device every 25 ms) included.
    const std::chrono::nanoseconds took(clock.now() - start);
    EXPECT_GT(took, std::chrono::milliseconds(2900)) << during_a_wait;
    EXPECT_LT(took, std::chrono::milliseconds(3600)) << during_a_wait;
    setenv("SDL_DISKAUDIOFILE", path_.c_str(), 1);
    EXPECT_TRUE(plays_again(sound, clock)) << during_a_wait;
  }
}

// A buffer re-created while its device is lost (the speed or the frequency
// changed while the sound server was gone) opens as lost: the clock paces the
// writer at the new rate, and the device opens again once the server is back.
TEST_F(DSoundTest, BufferRecreatedWhileTheDeviceIsLostOpensWhenItReturns) {
  SkippingClock clock;
  DSound sound(nullptr, clock);
  sound.set_volume(100);
  sound.create(0, 100, 0);
  write_tone(sound, kRate / 4, 8000, 8000);
  // The server goes: the device stops, and no new one opens.
  setenv("SDL_DISKAUDIOFILE", "/nonexistent-folder/out.raw", 1);
  SDL_PauseAudioDevice(open_device(), 1);
  write_tone(sound, kRate / 4, 8000, 8000);
  sound.create(0, 150, 0);
  ASSERT_TRUE(sound.has_buffer());
  const unsigned rate = sound_geometry(44100, 150, 120).rate;
  const std::int64_t start = clock.now();
  write_tone(sound, rate, 8000, 8000);
  const std::chrono::nanoseconds took(clock.now() - start);
  EXPECT_GT(took, std::chrono::milliseconds(900));
  EXPECT_LT(took, std::chrono::milliseconds(1100));
  // The server is back: within the reopener's second the device plays, and
  // paces the writer.
  setenv("SDL_DISKAUDIOFILE", path_.c_str(), 1);
  ASSERT_TRUE(plays_again(sound, clock));
  expect_paced_again(sound, clock, rate);
  EXPECT_GT(sounding_span(played(sound)).count, rate);
}

// A device that cannot be opened is asked for again while the clock paces;
// every control acts on the buffer meanwhile, and stopped playback holds
// nothing.
TEST_F(DSoundTest, DeviceThatCannotBeOpenedKeepsRealTime) {
  setenv("SDL_DISKAUDIOFILE", "/nonexistent-folder/out.raw", 1);
  SkippingClock clock;
  DSound sound(nullptr, clock);
  sound.create(0, 100, 0);
  std::int64_t start = clock.now();
  write_tone(sound, kRate / 2, 8000, 8000);
  EXPECT_GT(std::chrono::nanoseconds(clock.now() - start), std::chrono::milliseconds(400));
  EXPECT_LT(std::chrono::nanoseconds(clock.now() - start), std::chrono::milliseconds(600));
  sound.stop();
  start = clock.slept();
  write_tone(sound, 20 * kRate, 8000, 8000);
  EXPECT_EQ(clock.slept(), start);
  sound.play();
  sound.clear();
  sound.set_volume(40);
}

// Before its first creation the driver takes samples without a wait and
// keeps none of them: the first tone is never heard, not even in part.
TEST_F(SteppedTest, SamplesBeforeCreationAreDropped) {
  write_tone(sound_, kRate, 8000, 8000);
  sound_.clear();
  EXPECT_FALSE(sound_.has_buffer());
  EXPECT_EQ(device_.now(), 0) << "the writer waited without a buffer";
  sound_.create(0, 100, 0);
  write_tone(sound_, kRate / 4, 4000, 4000);
  flush(sound_, block_frames(100));
  const Frames f = played();
  EXPECT_EQ(sounding_span(f).count, kRate / 4);
  std::size_t first_tone = 0;
  for (std::size_t i = 0; i < f.size(); ++i) first_tone += std::abs(f.at(i, 0)) == 8000 || std::abs(f.at(i, 1)) == 8000;
  EXPECT_EQ(first_tone, 0u);
}

// Without a sound service at the start (no sound server yet) the buffer is
// made all the same: the clock paces the writer at real time, and the device
// opens once the service can start, within the reopener's second.
TEST_F(DSoundTest, NoSoundServiceAtTheStartKeepsRealTimeUntilOneStarts) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  SkippingClock clock;
  DSound sound(nullptr, clock);
  sound.set_volume(100);
  sound.create(0, 100, 0);
  ASSERT_TRUE(sound.has_buffer());
  const std::int64_t start = clock.now();
  write_tone(sound, kRate, 8000, 8000);
  const std::chrono::nanoseconds took(clock.now() - start);
  EXPECT_GT(took, std::chrono::milliseconds(900));
  EXPECT_LT(took, std::chrono::milliseconds(1100));
  setenv("SDL_AUDIODRIVER", "disk", 1);
  ASSERT_TRUE(plays_again(sound, clock));
  expect_paced_again(sound, clock, kRate);
  EXPECT_GT(sounding_span(played(sound)).count, kRate);
}

// The program never releases its buffers. Whether its device is lost and
// being tried again when it ends, or came back before, the process ends at
// once and cleanly: the reopener's thread is ended and joined, never left
// running, or finished and unjoined, behind the exit.
TEST_F(DSoundTest, TheProcessEndsWithItsBufferStillMade) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const bool back : {false, true}) {
    EXPECT_EXIT(
        {
          auto* sound = new DSound;
          sound->create(0, 100, 0);
          write_tone(*sound, kRate / 4, 8000, 8000);
          setenv("SDL_DISKAUDIOFILE", "/nonexistent-folder/out.raw", 1);
          SDL_PauseAudioDevice(open_device(), 1);
          write_tone(*sound, kRate / 2, 8000, 8000);
          if (back) {
            setenv("SDL_DISKAUDIOFILE", path_.c_str(), 1);
            write_tone(*sound, 2 * kRate, 8000, 8000);
          }
          std::exit(sound->has_device() == back ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "")
        << back;
  }
}
