#include "platform/audio_system.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// SDL asks a PulseAudio server (or PipeWire behind its PulseAudio face) for
// one device period of buffer, so a period a few milliseconds late is heard
// as a gap. The server's client library takes a larger target from the
// environment; set only here, in this process, and only when the user has
// not chosen one. 40 ms rides out a late period on a busy machine. The
// server keeps about half its target queued (20-27 ms measured of 40), and
// the writer keeps that much less in its ring, so the sound stays about as
// far behind the picture as before.
constexpr const char* kServerBufferMs = "40";
constexpr const char* kServerBufferVariable = "PULSE_LATENCY_MSEC";

bool driver_is(const char* name) {
  const char* current = SDL_GetCurrentAudioDriver();
  return current != nullptr && std::strcmp(current, name) == 0;
}

}  // namespace

bool AudioSystem::open() {
  if (!open_) {
    setenv(kServerBufferVariable, kServerBufferMs, 0);
    open_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  }
  return open_;
}

void AudioSystem::close() {
  if (open_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  open_ = false;
}

bool AudioSystem::plays_nothing() const { return open_ && driver_is("dummy"); }

unsigned AudioSystem::server_buffer_ms(const char* driver) {
  if (std::strcmp(driver, "pulseaudio") != 0) return 0;
  const char* value = std::getenv(kServerBufferVariable);
  return value != nullptr ? static_cast<unsigned>(std::strtoul(value, nullptr, 10)) / 2 : 0;
}
