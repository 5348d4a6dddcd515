#include "platform/input_joysticks.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace {

// Hat angles by SDL's direction bits (up 1, right 2, down 4, left 8); opposite
// directions held together count as centred.
constexpr std::uint32_t C = JoystickReading::kHatCentred;
constexpr std::uint32_t kHatAngles[16] = {
    C,     0,     9000,  4500,  // none, up, right, up+right
    18000, C,     13500, C,     // down, up+down, right+down, up+right+down
    27000, 31500, C,     C,     // left, up+left, right+left, up+right+left
    22500, C,     C,     C,     // down+left, ...
};

}  // namespace

bool JoystickSystem::open() {
  if (!open_) {
    // Controllers are read in the background, like the keyboard and mouse.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    open_ = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
    // Nobody takes joystick events from SDL's queue: states are read instead.
    if (open_) SDL_JoystickEventState(SDL_IGNORE);
  }
  return open_;
}

void JoystickSystem::close() {
  if (open_) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  open_ = false;
}

int JoystickSystem::count() const { return open_ ? std::max(SDL_NumJoysticks(), 0) : 0; }

void JoystickSystem::update() {
  if (open_) SDL_JoystickUpdate();
}

bool Joystick::open(int index) {
  close();
  joystick_ = SDL_JoystickOpen(index);
  return joystick_ != nullptr;
}

void Joystick::close() {
  if (joystick_) SDL_JoystickClose(joystick_);
  joystick_ = nullptr;
}

std::string Joystick::name() const {
  const char* name = joystick_ ? SDL_JoystickName(joystick_) : nullptr;
  return name ? name : "";
}

bool Joystick::attached() const { return joystick_ && SDL_JoystickGetAttached(joystick_); }

void Joystick::read(JoystickReading& out) const {
  const int axes = SDL_JoystickNumAxes(joystick_);
  for (int a = 0; a < 6; ++a) out.axes[a] = a < axes ? SDL_JoystickGetAxis(joystick_, a) + 32768 : 32768;
  const int hats = SDL_JoystickNumHats(joystick_);
  for (int h = 0; h < 4; ++h) out.hats[h] = h < hats ? kHatAngles[SDL_JoystickGetHat(joystick_, h) & 15] : C;
  const int buttons = std::min(SDL_JoystickNumButtons(joystick_), 128);
  for (int b = 0; b < buttons; ++b) out.buttons[b] = SDL_JoystickGetButton(joystick_, b) ? 0x80 : 0;
  std::fill(out.buttons + std::max(buttons, 0), out.buttons + 128, 0);
}
