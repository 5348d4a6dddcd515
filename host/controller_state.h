// One controller's reading into its 118 host input codes.
#pragma once

#include "platform/input_joysticks.h"

#include <cstdint>

// `codes` is the controller's first code in the state array; every entry it
// sets was 0 before, so hat 0 and the main stick combine.
void fill_controller_state(const JoystickReading& reading, std::int16_t* codes);
