// Display names of keyboard input codes (1-255), the same for the input
// driver and its callers.
#pragma once

#include "host/input_codes.h"

#include <string>

// Empty when the code names no key.
std::string key_display_name(InputCode code);
