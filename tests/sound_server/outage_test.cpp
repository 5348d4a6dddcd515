// The sound driver through real sound servers of the test's own while the
// server, or its only sink, goes away and comes back, or starts only after
// the driver: nothing crashes, the writer keeps real time by the clock
// meanwhile, and the sound comes back with the new server or sink (within
// two or three of the reopener's tries on a quiet machine; how long it took
// is printed, since a busy machine slows the servers' start, not the driver).
#include "host/dsound.h"
#include "platform/audio_ring.h"
#include "tests/sound_server/private_server.h"
#include "tests/support/event_bound.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned kRate = 44100;

enum class Away { Restart, Sink, Late };

struct Outage {
  const char* name;
  PrivateServer::Kind kind;
  const char* driver;  // SDL's back end
  Away away;
};

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Writes `seconds` of a tone; returns how long that took.
double play(DSound& sound, double seconds) {
  static std::uint64_t n = 0;
  const auto start = Clock::now();
  for (unsigned i = 0; i < static_cast<unsigned>(seconds * kRate); ++i, ++n) {
    const auto sample = static_cast<std::uint16_t>(std::lround(6000 * std::sin(n * 0.0627)));
    sound.write_sample(std::uint32_t{sample} << 16 | sample);
  }
  return seconds_since(start);
}

// Two seconds of sound written in real time: never faster than the clock
// lets them go (a lower bound, which a busy machine only lengthens), and
// not held back by an output that is away, which would hold each block for
// its watchdog's quarter of a second. Far less than that is an event
// bound: a loaded machine runs the writer late by milliseconds.
void expect_paced(double seconds, const char* how) {
  EXPECT_GT(seconds, 1.5) << "paced " << how;
  EXPECT_LT(seconds, 10.0) << "paced " << how;
}

class SoundOutage : public ::testing::TestWithParam<Outage> {};

}  // namespace

TEST_P(SoundOutage, TheSoundComesBackWithTheServer) {
  const Outage& o = GetParam();
  setenv("SDL_AUDIODRIVER", o.driver, 1);
  PrivateServer server(o.kind);
  if (o.away != Away::Late) {
    ASSERT_TRUE(server.start());
  }
  // Two buffers, as the program has, one of them idle (the FM unit's, with
  // FM off): its device is found lost only by the reopener.
  DSound sound, idle;
  sound.set_volume(100);
  sound.create(0, 100, 0);
  idle.create(0, 100, 0);
  if (o.away != Away::Late) {
    const std::uint64_t before = AudioRing::all_periods();
    play(sound, 1.5);
    ASSERT_GT(AudioRing::all_periods(), before) << "the device never played";
    if (o.away == Away::Restart) {
      server.stop();
    } else {
      ASSERT_TRUE(server.unload_sink());
    }
  }
  expect_paced(play(sound, 2), "by the clock while the output is away");
  if (o.away == Away::Sink) {
    ASSERT_TRUE(server.load_sink());
  } else {
    ASSERT_TRUE(server.start());
  }
  const auto back = Clock::now();
  const std::uint64_t before = AudioRing::all_periods();
  // The device plays again in the servers' and the reopener's time: up to
  // the event bound.
  while (AudioRing::all_periods() < before + 20 && seconds_since(back) < kEventBound.count()) play(sound, 0.1);
  EXPECT_GE(AudioRing::all_periods(), before + 20) << "the sound never came back";
  std::printf("the sound was back %.1f s after the server\n", seconds_since(back));
  expect_paced(play(sound, 2), "by the device again");
}

INSTANTIATE_TEST_SUITE_P(
    Servers, SoundOutage,
    ::testing::Values(Outage{"PulseAudioSinkUnloaded", PrivateServer::Kind::PulseAudio, "pulseaudio", Away::Sink},
                      Outage{"PulseAudioRestarted", PrivateServer::Kind::PulseAudio, "pulseaudio", Away::Restart},
                      Outage{"PulseAudioLate", PrivateServer::Kind::PulseAudio, "pulseaudio", Away::Late},
                      Outage{"PipeWirePulseRestarted", PrivateServer::Kind::PipeWire, "pulseaudio", Away::Restart},
                      Outage{"PipeWireRestarted", PrivateServer::Kind::PipeWire, "pipewire", Away::Restart},
                      Outage{"PipeWireLate", PrivateServer::Kind::PipeWire, "pipewire", Away::Late}),
    [](const ::testing::TestParamInfo<Outage>& info) { return std::string(info.param.name); });
