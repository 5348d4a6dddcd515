/*
 * Maps a host input code to its class, its display name and its reading from one poll. Controller
 * codes are counted modulo 118 from 267, so every controller shares the same element layout.
 */
#include "host/input_classes.h"

#include <iterator>

namespace {

// A controller axis (-32,768..32,767) reaches the devices as -8..7.
constexpr int kAxisScale = 4096;

// A hat's four codes, in this order.
const char* const kHatDirections[] = {"Up", "Right", "Down", "Left"};
constexpr int kDirections = int(std::size(kHatDirections));
const char* const kAxisNames[] = {"X-Axis", "Y-Axis", "Z-Axis", "X-Axis rot", "Y-Axis rot", "Z-Axis rot"};

// Code 267 + 118 x 2 + 20, on the third controller, gives element 20, which is Axes + 4, the
// Y-Axis rot.
int element_of(int code) { return (code - HostInput::Controllers) % HostInput::ControllerCodes; }

}  // namespace

int input_code_kind(int code) {
  if (!input_code_in_range(code) || code < HostInput::MouseX) return CodeKind::Key;
  if (code < HostInput::MouseButtons) return CodeKind::MouseAxis;
  if (code < HostInput::Controllers) return CodeKind::MouseButton;
  const int element = element_of(code);
  const bool axis = element >= ControllerInput::Axes && element < ControllerInput::Buttons;
  return axis ? CodeKind::ControllerAxis : CodeKind::ControllerOther;
}

std::string input_element_name(int code) {
  if (code < HostInput::MouseButtons) return kAxisNames[code - HostInput::MouseX];
  if (code < HostInput::Controllers) return "Button: " + std::to_string(code - HostInput::MouseButtons + 1);
  const int element = element_of(code);
  if (element < ControllerInput::Axes)
    return "hat" + std::to_string(element / kDirections) + ": " + kHatDirections[element % kDirections];
  if (element < ControllerInput::Buttons) return kAxisNames[element - ControllerInput::Axes];
  return "Button: " + std::to_string(element - ControllerInput::Buttons + 1);
}

std::int16_t binding_reading(const std::int16_t* state, int code, bool mouse_captured) {
  switch (input_code_kind(code)) {
    case CodeKind::MouseAxis: return mouse_captured ? state[code] : std::int16_t{0};
    // Division truncates toward zero: 32,767 reads 7, -32,768 reads -8, and anything from -4,095
    // to 4,095 reads 0.
    case CodeKind::ControllerAxis: return std::int16_t(state[code] / kAxisScale);
    // Out-of-range codes read 0 without touching state.
    default: return code == 0 || !input_code_in_range(code) ? std::int16_t{0} : state[code];
  }
}
