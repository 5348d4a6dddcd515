// Where a device that takes its frames a period at a time is playing between
// its periods. A sound server's client takes periods when the server asks,
// often two or three at once, so the moment a period is taken says little;
// but the device plays at its rate without pause. The cursor is therefore a
// line at the rate through the earliest starts of the periods seen: it moves
// back to a period that started behind it (the cursor itself waits there),
// moves up when periods keep starting well ahead of it (the device's clock
// runs a little fast), and never passes what the device has taken.
#pragma once

#include <cstdint>

class DeviceClock {
 public:
  // Times are nanoseconds of a monotonic clock; positions are frames.
  void set_rate(unsigned rate) { rate_ = rate; }
  // How far periods may start ahead of the line before it moves up: what a
  // server takes at once.
  void set_slack(unsigned frames) { slack_ = frames; }
  // The cursor stands at `position` until the next period.
  void restart(std::uint64_t position);
  // The device took `frames` from `position` at `time`.
  void period(std::int64_t time, std::uint64_t position, unsigned frames);
  // The frame playing at `time`; it never moves back.
  std::uint64_t cursor(std::int64_t time);
  // The end of what the device has taken: the cursor waits there for the
  // next period.
  std::uint64_t taken_end() const { return taken_end_; }

 private:
  double line(std::int64_t time) const;

  unsigned rate_ = 0;
  unsigned slack_ = 0;
  bool anchored_ = false;
  std::int64_t anchor_time_ = 0;
  double anchor_position_ = 0;
  std::uint64_t taken_end_ = 0;
  std::uint64_t last_ = 0;
};
