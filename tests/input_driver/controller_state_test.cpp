/*
 * Checks how fill_controller_state turns one joystick reading into a controller's block of input
 * codes. Hats and the main stick become direction elements, axes become signed values, and buttons
 * become 0 or 1. The helpers start from a reading at rest, fill a fresh zeroed array, and list
 * which of the first 16 elements are set, four per hat.
 */
#include "host/controller_state.h"
#include "host/input_codes.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// 32768 is the axis centre and kHatCentred the released hat, so a reading at rest holds no
// direction.
JoystickReading at_rest() {
  JoystickReading r{};
  for (auto& a : r.axes) a = 32768;
  for (auto& h : r.hats) h = JoystickReading::kHatCentred;
  return r;
}

std::array<std::int16_t, HostInput::ControllerCodes> fill(const JoystickReading& r) {
  std::array<std::int16_t, HostInput::ControllerCodes> codes{};
  fill_controller_state(r, codes.data());
  return codes;
}

// The hat directions (elements 0-15) that are set.
std::vector<int> held(const std::array<std::int16_t, HostInput::ControllerCodes>& codes) {
  std::vector<int> on;
  for (int k = 0; k < 16; ++k)
    if (codes[k]) on.push_back(k);
  return on;
}

}  // namespace

TEST(ControllerState, HatBearingsFallIntoBands) {
  struct Case {
    std::uint32_t angle;
    std::vector<int> dirs;  // 0 up, 1 right, 2 down, 3 left
  };
  // Angles are in hundredths of a degree. 4499 is still up alone, 4500 already adds right, and
  // 36000 or more gives no direction. Hat h uses elements 4h to 4h + 3.
  const Case cases[] = {
      {0, {0}},        {4499, {0}},  {4500, {0, 1}},  {9000, {1}},  {13500, {1, 2}}, {18000, {2}},
      {22500, {2, 3}}, {27000, {3}}, {31500, {0, 3}}, {35999, {0}}, {36000, {}},     {0xFFFFFFFF, {}},
  };
  for (int hat = 0; hat < 4; ++hat) {
    for (const Case& c : cases) {
      JoystickReading r = at_rest();
      r.hats[hat] = c.angle;
      std::vector<int> want;
      for (int d : c.dirs) want.push_back(4 * hat + d);
      EXPECT_EQ(held(fill(r)), want) << "hat " << hat << " at " << c.angle;
    }
  }
}

TEST(ControllerState, MainStickThresholds) {
  struct Case {
    std::int32_t x, y;
    std::vector<int> dirs;
  };
  // An axis below 0x1000 counts as left or up, and one at 0xF000 or above as right or down. These
  // land in the same elements as hat 0.
  const Case cases[] = {
      {0x0FFF, 32768, {3}}, {0x1000, 32768, {}},  {0xF000, 32768, {1}}, {0xEFFF, 32768, {}}, {32768, 0x0FFF, {0}},
      {32768, 0x1000, {}},  {32768, 0xF000, {2}}, {32768, 0xEFFF, {}},  {0, 65535, {2, 3}},  {65535, 0, {0, 1}},
  };
  for (const Case& c : cases) {
    JoystickReading r = at_rest();
    r.axes[0] = c.x;
    r.axes[1] = c.y;
    EXPECT_EQ(held(fill(r)), c.dirs) << c.x << "," << c.y;
  }
}

TEST(ControllerState, StickAndHatZeroCombine) {
  JoystickReading r = at_rest();
  r.axes[0] = 0;     // stick left
  r.hats[0] = 9000;  // hat right
  EXPECT_EQ(held(fill(r)), (std::vector<int>{1, 3}));
}

TEST(ControllerState, AxesAreCentredOnZero) {
  JoystickReading r = at_rest();
  const std::int32_t positions[6] = {32767, 32768, 0, 65535, 40000, 1};
  for (int a = 0; a < 6; ++a) r.axes[a] = positions[a];
  const auto codes = fill(r);
  // Each axis is stored as its reading minus 32768, so 40000 becomes 7232 and 1 becomes -32767.
  const std::int16_t want[6] = {-1, 0, -32768, 32767, 7232, -32767};
  for (int a = 0; a < 6; ++a) EXPECT_EQ(codes[ControllerInput::Axes + a], want[a]) << a;
}

TEST(ControllerState, NinetySixButtons) {
  JoystickReading r = at_rest();
  r.buttons[0] = 0x80;
  r.buttons[95] = 0x80;
  r.buttons[96] = 0x80;  // beyond the codes
  r.buttons[127] = 0x80;
  const auto codes = fill(r);
  int pressed = 0;
  for (int b = 0; b < ControllerInput::MaxButtons; ++b) pressed += codes[ControllerInput::Buttons + b];
  EXPECT_EQ(pressed, 2);
  EXPECT_EQ(codes[ControllerInput::Buttons], 1);
  // 117 is Buttons + 95, so Buttons is element 22 and button 95 is the last one that counts.
  EXPECT_EQ(codes[117], 1);
}

TEST(InputCodes, TheCodeSpace) {
  EXPECT_EQ(HostInput::Count, 2155);
  // Each controller owns 118 codes from 267 on: controller 15's element 117 is 267 + 15 * 118 +
  // 117 = 2154, the last of the 2155.
  EXPECT_EQ(controller_code(0, 0), 267);
  EXPECT_EQ(controller_code(15, 117), 2154);
  EXPECT_EQ(controller_code(1, ControllerInput::Buttons), 267 + 118 + 22);
}
