// What a host input code stands for, shared by every model of bindings over
// the codes: its class, the display name of a mouse or controller element,
// and a binding's reading of one poll.
#pragma once

#include <cstdint>
#include <string>

#include "host/input_codes.h"

struct CodeKind {
  enum : int {
    Key = 0,              // 0-255 (0 = none), and every code out of range
    MouseAxis = 1,        // 256-258
    MouseButton = 2,      // 259-266
    ControllerAxis = 3,   // a controller's axes
    ControllerOther = 4,  // a controller's hats and buttons
  };
};

constexpr bool input_code_in_range(int code) { return unsigned(code) < unsigned(HostInput::Count); }
int input_code_kind(int code);
constexpr bool is_axis_kind(int kind) { return kind == CodeKind::MouseAxis || kind == CodeKind::ControllerAxis; }

// "X-Axis", "Button: 3", "hat1: Down" for a mouse code (256-266) or a
// controller's code.
std::string input_element_name(int code);

// A binding's value from one poll: a controller axis in sixteen steps (-8..7),
// a mouse axis only while the mouse belongs to the program, code 0 always 0.
std::int16_t binding_reading(const std::int16_t* state, int code, bool mouse_captured);
