// Frames that reached one screen during the previous calendar second.
#pragma once

#include <cstdint>
#include <ctime>

struct FrameCounter {
  std::uint32_t shown = 0;        // frames of the last completed second
  std::uint32_t count = 0;        // frames of the current second so far
  std::uint32_t last_second = 0;  // clock reading of the previous frame; 0 before the first
  std::uint32_t reading = 0;      // clock reading of this frame

  // Counts one frame seen at `now` (whole seconds) and returns the value to
  // show. The frame that first sees a new second is counted with the old one.
  // The very first frame has no second of its own to close, so the value is 0
  // until a real second boundary has passed.
  std::uint32_t count_frame(std::time_t now) {
    ++count;
    reading = static_cast<std::uint32_t>(now);
    // The very first frame has no previous second to close.
    if (reading != last_second && last_second != 0) {
      shown = count;
      count = 0;
    }
    last_second = reading;
    return shown;
  }
};
