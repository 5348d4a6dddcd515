// A private X server for the picture tests: windows of other test programs
// running at the same time can never cover ours, and the screen is known.
#pragma once

struct _XDisplay;

// Our connection to the private server (started before the first test).
_XDisplay* test_display();

constexpr int test_screen_width = 1280;
constexpr int test_screen_height = 1024;
