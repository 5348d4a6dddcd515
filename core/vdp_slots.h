// Where the access pipeline lets a ready access through on a displayed
// active line: every slot period from dot 3 while the picture is fetched,
// then every even dot from 258. Worked out once for each period, since a
// search for the next slot is made at every stretch that meets an access.
#pragma once

#include <cstdint>

#include "core/unit_timing.h"

namespace VdpSlots {

inline constexpr unsigned first_active = 3;
inline constexpr unsigned last_picture_dot = 256;
inline constexpr unsigned first_tail = 258;  // from here every even dot

constexpr bool on_displayed_line(unsigned d, unsigned period) {
  if (d <= last_picture_dot) return d >= first_active && (d - first_active) % period == 0;
  return d >= first_tail && !(d & 1);
}

struct After {
  // The first slot after each dot of the line.
  std::uint16_t of[UnitTiming::dots_per_line + 1];
  constexpr explicit After(unsigned period) : of() {
    unsigned next = UnitTiming::dots_per_line + 2;
    for (unsigned d = UnitTiming::dots_per_line + 1; d-- > 0;) {
      of[d] = std::uint16_t(next);
      if (on_displayed_line(d, period)) next = d;
    }
  }
};

// The slot periods: Mode 4's, and the TMS9918's in the modes that fetch
// colours and sprites. Text mode fetches only a name and a pattern byte for
// each cell of 6 pixels, and no colours or sprites: a slot is free in every
// cell.
inline constexpr unsigned mode4_period = 20, tms_period = 32, text_period = 6;
inline constexpr After mode4_after(mode4_period);
inline constexpr After tms_after(tms_period);
inline constexpr After text_after(text_period);

}  // namespace VdpSlots
