// Whether two Game Gears are linked. The setting is on only at 1, so every
// reader (loads, state slots, screens, menus) agrees on one meaning.
#pragma once

#include "frontend/settings/settings.h"

inline bool gear_to_gear_on() { return Settings::get_int(setting::gg_gear_to_gear) == 1; }
