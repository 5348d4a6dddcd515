// What the input bindings ask of the host's devices: one reading of all of
// them into the host input codes, display names, and the mouse taken for the
// program alone.
#pragma once

#include "host/input_codes.h"

#include <cstdint>
#include <string>

class DrvInput {
 public:
  // Fills all HostInput::Count values of `state`.
  virtual void poll(std::int16_t* state) = 0;
  virtual std::string key_name(InputCode code) = 0;
  // n: 0-15.
  virtual std::string joystick_name(unsigned n) = 0;
  virtual void capture_mouse() = 0;
  virtual void release_mouse() = 0;
  virtual bool mouse_captured() = 0;

 protected:
  // Drivers are owned and destroyed through their own type.
  ~DrvInput() = default;
};
