// Where a device that takes its frames a period at a time is playing between
// two periods: it plays a period's frames over the period's length, so the
// cursor moves on from the start of the last period taken at the device's
// rate, and never beyond what the device has taken.
#pragma once

#include <cstdint>

class DeviceClock {
 public:
  // Times are nanoseconds of a monotonic clock; positions are frames.
  void set_rate(unsigned rate) { rate_ = rate; }
  // The cursor stands at `position` until the next period.
  void restart(std::uint64_t position);
  // The device took `frames` from `position` at `time`.
  void period(std::int64_t time, std::uint64_t position, unsigned frames);
  // The frame playing at `time`; it never moves back.
  std::uint64_t cursor(std::int64_t time);
  // The end of what the device has taken: the cursor waits there for the
  // next period.
  std::uint64_t taken_end() const { return period_start_ + period_frames_; }

 private:
  unsigned rate_ = 0;
  std::int64_t period_time_ = 0;
  std::uint64_t period_start_ = 0;
  unsigned period_frames_ = 0;
  std::uint64_t last_ = 0;
};
