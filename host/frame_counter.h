// How many frames reached one screen during the previous calendar second.
#pragma once

#include <cstdint>

struct FrameCounter {
  std::uint32_t shown = 0;        // frames of the last completed second
  std::uint32_t count = 0;        // frames of the current second
  std::uint32_t last_second = 0;  // clock reading of the previous frame; 0 before the first
  std::uint32_t reading = 0;      // clock reading of the current frame

  // Counts one frame at calendar time `now` (whole seconds) and returns the
  // value to show. The frame that first sees a new second still counts with
  // the old one. The very first frame has no previous second to close, so the
  // counter shows 0 until a real second boundary has passed.
  std::uint32_t tick(std::uint32_t now) {
    ++count;
    reading = now;
    if (reading != last_second && last_second != 0) {
      shown = count;
      count = 0;
    }
    last_second = reading;
    return shown;
  }
};
