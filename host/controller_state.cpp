#include "host/controller_state.h"

#include "host/input_codes.h"

namespace {

// Stick positions below this, or above its mirror, count as pushed.
constexpr std::int32_t kStickLow = 4096;
constexpr std::int32_t kStickHigh = 0xEFFF;

// Hats report a bearing; 36,000 and above (the centred 0xFFFFFFFF too) is
// centred. The bands share their bounds, so the diagonals set both neighbours.
void fill_hat(std::uint32_t angle, std::int16_t* dir) {
  if (angle >= 36000) return;
  if (angle <= 4500 || angle >= 31500) dir[0] = 1;
  if (angle >= 4500 && angle <= 13500) dir[1] = 1;
  if (angle >= 13500 && angle <= 22500) dir[2] = 1;
  if (angle >= 22500 && angle <= 31500) dir[3] = 1;
}

}  // namespace

void fill_controller_state(const JoystickReading& r, std::int16_t* codes) {
  const std::int32_t x = r.axes[0], y = r.axes[1];
  codes[ControllerInput::Hats + 0] = y < kStickLow;
  codes[ControllerInput::Hats + 1] = x > kStickHigh;
  codes[ControllerInput::Hats + 2] = y > kStickHigh;
  codes[ControllerInput::Hats + 3] = x < kStickLow;
  for (int h = 0; h < 4; ++h) fill_hat(r.hats[h], codes + ControllerInput::Hats + 4 * h);
  for (int a = 0; a < 6; ++a) codes[ControllerInput::Axes + a] = static_cast<std::int16_t>(r.axes[a] - 0x8000);
  for (int b = 0; b < ControllerInput::MaxButtons; ++b) codes[ControllerInput::Buttons + b] = r.buttons[b] != 0;
}
