// The one audio device a test has open, found through SDL itself since the
// drivers keep their device ids to themselves.
#pragma once

#include <SDL2/SDL.h>

inline SDL_AudioDeviceID open_device() {
  for (SDL_AudioDeviceID id = 1; id < 64; ++id)
    if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) return id;
  return 0;
}
