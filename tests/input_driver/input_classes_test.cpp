// The classes, names and readings of host input codes that every binding
// model shares.
#include "host/input_classes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Codes 256 to 258 are the mouse axes and 259 to 266 are mouse buttons 1 to 8. In a controller,
// the hats (hat number = code/4) and the buttons are both ControllerOther; only the six axes are
// ControllerAxis. Button names count from 1, so code 117 is "Button: 96".
TEST(InputClasses, KindsAndElementNamesAtEveryBoundary) {
  const struct {
    int code, kind;
    const char* name;
  } cases[] = {
      {256, CodeKind::MouseAxis, "X-Axis"},
      {258, CodeKind::MouseAxis, "Z-Axis"},
      {259, CodeKind::MouseButton, "Button: 1"},
      {266, CodeKind::MouseButton, "Button: 8"},
      {controller_code(0, 0), CodeKind::ControllerOther, "hat0: Up"},
      {controller_code(0, 6), CodeKind::ControllerOther, "hat1: Down"},
      {controller_code(3, 15), CodeKind::ControllerOther, "hat3: Left"},
      {controller_code(0, ControllerInput::Axes), CodeKind::ControllerAxis, "X-Axis"},
      {controller_code(15, ControllerInput::Axes + 5), CodeKind::ControllerAxis, "Z-Axis rot"},
      {controller_code(0, ControllerInput::Buttons), CodeKind::ControllerOther, "Button: 1"},
      {controller_code(15, 117), CodeKind::ControllerOther, "Button: 96"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(input_code_kind(c.code), c.kind) << c.code;
    EXPECT_EQ(input_element_name(c.code), c.name) << c.code;
  }
  // Codes out of range, negative or from Count up, fall back to Key just as 0 to 255 do.
  // input_code_in_range is what tells them apart.
  for (int code : {0, 1, 255, -1, int(HostInput::Count), 70000})
    EXPECT_EQ(input_code_kind(code), CodeKind::Key) << code;
  EXPECT_FALSE(input_code_in_range(HostInput::Count));
  EXPECT_FALSE(input_code_in_range(-1));
}

// Code 0 reads 0 whatever is stored there. A mouse axis reads 0 unless the mouse is captured. A
// controller axis is scaled: -32768 reads -8 and 4095 reads 0. Count itself reads 0.
TEST(InputClasses, Readings) {
  std::vector<std::int16_t> state(HostInput::Count, 0);
  const int stick = controller_code(2, ControllerInput::Axes + 1);
  state[0] = 5;  // never set by a driver; code 0 still reads 0
  state[0x2C] = 1;
  state[HostInput::MouseY] = -12;
  state[stick] = -32768;
  state[stick + 1] = 4095;
  const struct {
    int code;
    bool mouse_captured;
    std::int16_t value;
  } cases[] = {
      {0, false, 0},      {0x2C, false, 1},      {HostInput::MouseY, false, 0}, {HostInput::MouseY, true, -12},
      {stick, false, -8}, {stick + 1, false, 0}, {HostInput::Count, false, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(binding_reading(state.data(), c.code, c.mouse_captured), c.value) << c.code;
}

}  // namespace
