/*
 * Takes one count of SDL's audio subsystem through the reopener, so that it starts and stops under
 * the reopener's lock.
 */
#include "platform/audio_system.h"

#include <SDL2/SDL.h>

#include <cstring>

#include "platform/audio_reopen.h"

bool AudioSystem::open() {
  if (!open_) open_ = AudioReopener::instance().start_service();
  return open_;
}

void AudioSystem::close() {
  // Only a holder whose open got a count gives one back.
  if (open_) AudioReopener::instance().stop_service();
  open_ = false;
}

bool AudioSystem::plays_nothing() const {
  const char* current = SDL_GetCurrentAudioDriver();
  return open_ && current != nullptr && std::strcmp(current, "dummy") == 0;
}
