// Mode texts: what the lists make of a setting's text, and which texts the
// configuration file accepts as modes.
#include <gtest/gtest.h>

#include "frontend/main_window/screen_modes.h"
#include "frontend/settings/mode_text.h"

namespace {

struct ParseCase {
  const char* text;
  int width, height;
};

const ParseCase parse_cases[] = {
    {"320x240", 320, 240},
    {"1920x1200", 1920, 1200},
    {"1024", 1024, 600},  // one number: the height stays
    {"", 800, 600},       // none: the fallback size
    {"wide", 800, 600},
    {"12345x678", 1234, 678},  // greedy, at most four digits
    {"640 by 480", 640, 480},
    {"0640x0480", 640, 480},    // a side never starts with 0
    {"99x99", 800, 600},        // two digits are no side
    {"800x600x400", 800, 600},  // the search ends after the second
};

TEST(ParseMode, TakesTheFirstTwoSides) {
  for (const ParseCase& c : parse_cases) {
    for (bool windowed : {true, false}) {
      ScreenMode mode = ScreenModes::parse_mode(c.text, windowed);
      EXPECT_EQ(mode.width, c.width) << c.text;
      EXPECT_EQ(mode.height, c.height) << c.text;
      EXPECT_EQ(mode.text, QString(c.text));
      EXPECT_EQ(mode.fullscreen, !windowed);
    }
  }
}

struct TextCase {
  const char* text;
  bool mode;
};

const TextCase text_cases[] = {
    {"320x240", true},  {"1920x1080", true},  {"100x100", true},     {"9999x9999", true}, {"320X240", false},
    {"320x24", false},  {"12345x600", false}, {"0320x240", false},   {" 320x240", false}, {"320x240 ", false},
    {"320*240", false}, {"", false},          {"320x240x10", false}, {"x", false},
};

TEST(IsModeText, WholeTextOfTwoSidesAndALowerCaseX) {
  for (const TextCase& c : text_cases) EXPECT_EQ(is_mode_text(c.text), c.mode) << c.text;
}

}  // namespace
