// What the input bindings ask of the emulation host: one reading of every
// input code, whether the mouse belongs to the program, and the display names
// of keys and controllers. The emulation host implements it over its input
// driver and hands itself to the `InputManager` it owns.
#pragma once

#include "host/input_codes.h"

#include <cstdint>
#include <string>

class InputHost {
 public:
  // Fills all HostInput::Count values of `state`, indexed by input code.
  virtual void poll_host_input(std::int16_t* state) = 0;
  // True while the mouse is captured by the main window: only then do mouse
  // axes steer an emulated device.
  virtual bool mouse_captured() = 0;
  // The input driver's name of a keyboard code (1-255).
  virtual std::string key_name(InputCode code) = 0;
  // controller: 0-15.
  virtual std::string joystick_name(unsigned controller) = 0;

 protected:
  ~InputHost() = default;
};
