// An SDL virtual game controller for the input tests: attached and opened, so
// a test sets its axes, buttons and hats. The caller holds the joystick
// subsystem open and detaches the controller afterwards.
#pragma once

#include <SDL2/SDL.h>

// Null when SDL cannot attach one (SDL_GetError says why).
inline SDL_Joystick* attach_virtual_controller(const char* name, int axes, int buttons, int hats) {
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;  // a game-controller type rests its triggers at -32,768
  desc.naxes = static_cast<Uint16>(axes);
  desc.nbuttons = static_cast<Uint16>(buttons);
  desc.nhats = static_cast<Uint16>(hats);
  desc.name = name;
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  return index < 0 ? nullptr : SDL_JoystickOpen(index);
}
