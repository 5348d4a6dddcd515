#include "platform/audio_backend.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/pulse_probe.h"

namespace {

// SDL asks a PulseAudio server (or PipeWire behind its PulseAudio face) for
// one device period of buffer, so a period a few milliseconds late is heard
// as a gap. The server's client library takes a larger target from the
// environment; set only here, in this process, and only when the user has
// not chosen one. PulseAudio keeps about half its target queued (20-27 ms
// measured of 40). pipewire-pulse keeps three quarters of it, plays silence
// once less than a quarter is left, and asks the whole graph to run in
// cycles of a quarter, rounded down to a power of two: of 40 ms, a stream
// that underruns 10 ms short and 5.8 ms cycles, which a busy machine misses
// (a missed cycle renders nothing: a break). 60 ms gives 11.6 ms cycles and
// 30 ms to ride out a late period. The writer keeps half the target less in
// its ring, so the sound stays about as far behind the picture.
constexpr const char* kServerBufferMs = "60";
constexpr const char* kServerBufferVariable = "PULSE_LATENCY_MSEC";

constexpr const char* kPulse = "pulseaudio";

// A server that has not answered by then is taken as not ready.
constexpr std::chrono::milliseconds kProbeTimeout{500};

// Whether SDL, asked for no back end in particular, may start its pulseaudio
// one: the user's choice (a list, or none) names it, or names none.
bool may_choose_pulse() {
  const char* hint = SDL_GetHint(SDL_HINT_AUDIODRIVER);
  if (hint == nullptr || *hint == '\0') return true;
  const std::string list = std::string(",") + hint + ",";
  return list.find(",pulseaudio,") != std::string::npos || list.find(",pulse,") != std::string::npos;
}

}  // namespace

namespace audio_backend {

// SDL's pulseaudio back end copies the server's default sink name without
// looking at it, and crashes on a server that has none: one whose only sink
// went away (a headset unplugged with no other output), or one still
// starting. It is started only on a server that has one, or where no server
// listens at all (it then fails at once, and SDL tries its other back ends).
bool can_start(const char* driver) {
  if (driver != nullptr ? std::strcmp(driver, kPulse) != 0 : !may_choose_pulse()) return true;
  const PulseServer server = probe_pulse_server(kProbeTimeout);
  return server == PulseServer::WithSink || server == PulseServer::Absent;
}

void prepare_environment() { setenv(kServerBufferVariable, kServerBufferMs, 0); }

// A device period near 5 ms keeps the device's read position close behind
// its play cursor; the server's own buffer, not the period, rides out a late
// period. SDL's PipeWire back end has no such buffer: each graph cycle takes
// the one period the stream filled in the cycle before, so the period itself
// is all a late callback has, and one of about 23 ms rides out what a
// PulseAudio server's buffer does. It is then held once beyond the cursor.
StreamShape stream_shape(const char* driver, unsigned rate) {
  const bool pipewire = std::strcmp(driver, "pipewire") == 0;
  const unsigned periods_a_second = pipewire ? 44 : 200;
  unsigned frames = 64;
  while (frames * periods_a_second < rate && frames < 8192) frames *= 2;
  unsigned held = 0;
  if (pipewire) {
    held = frames;
  } else if (std::strcmp(driver, kPulse) == 0) {
    const char* value = std::getenv(kServerBufferVariable);
    if (value != nullptr) held = static_cast<unsigned>(std::uint64_t{std::strtoul(value, nullptr, 10)} * rate / 2000);
  }
  return {frames, held};
}

}  // namespace audio_backend
