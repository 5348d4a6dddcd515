// The raster timing of a console unit, in the CPU's clock units (a third of a
// CPU cycle): the CPU's line events, the video chip's dots and the state
// checks all count with these.
#pragma once

namespace UnitTiming {

inline constexpr unsigned line_length = 684;  // clock units per line
inline constexpr unsigned units_per_dot = 2;
inline constexpr unsigned dots_per_line = line_length / units_per_dot;
inline constexpr unsigned lines_ntsc = 262;  // also every Game Gear
inline constexpr unsigned lines_pal = 313;   // a European Master System or SG-1000

}  // namespace UnitTiming
