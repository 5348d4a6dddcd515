#include "platform/audio_system.h"

#include <SDL2/SDL.h>

bool AudioSystem::open() {
  if (!open_) open_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  return open_;
}

void AudioSystem::close() {
  if (open_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  open_ = false;
}

void AudioSystem::use_silent_device() { SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE); }
