/*
 * Checks key_display_name against scan codes: codes with no key, and every code from 256 up, have
 * empty names. The checks also require DInput::key_name to give the same name for each of the 256
 * key codes, and every code from 1 to 0x53 to have a name.
 */
#include "host/key_names.h"
#include "host/dinput.h"

#include <gtest/gtest.h>

TEST(KeyNames, FollowTheScanCodes) {
  struct Case {
    InputCode code;
    const char* name;
  };
  const Case cases[] = {
      {1, "Esc"},
      {2, "1"},
      {30, "A"},
      {42, "Shift"},
      {54, "Right Shift"},
      {57, "Space"},
      {59, "F1"},
      {87, "F11"},
      {71, "Num 7"},
      {83, "Num Del"},
      {156, "Num Enter"},
      {157, "Right Ctrl"},
      {184, "Right Alt"},
      {183, "Prnt Scrn"},
      {199, "Home"},
      {200, "Up"},
      {203, "Left"},
      {205, "Right"},
      {208, "Down"},
      {210, "Insert"},
      {211, "Delete"},
      {219, "Left Windows"},
      // Num Lock and Pause trade places, as the keyboard sends them.
      {69, "Num Lock"},
      {197, "Pause"},
      // The keypad's divide and multiply say where they are.
      {181, "/ (Numpad)"},
      {55, "* (Numpad)"},
      // Nothing there.
      {0, ""},
      {0x7F, ""},
      {255, ""},
      {256, ""},
      {2154, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(key_display_name(c.code), c.name) << c.code;
}

TEST(KeyNames, TheDriverUsesTheSameRules) {
  DInput input;
  // All 256 codes are compared, including those whose names are empty.
  for (InputCode code = 0; code < 256; ++code) EXPECT_EQ(input.key_name(code), key_display_name(code));
}

TEST(KeyNames, EveryMainKeyHasAName) {
  // Runs from 1 to 0x53, Esc through Num Del, so no gap in the main block goes unnoticed.
  for (InputCode code = 1; code <= 0x53; ++code) EXPECT_FALSE(key_display_name(code).empty()) << code;
}
