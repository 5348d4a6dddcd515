#include "platform/device_clock.h"

#include <algorithm>

namespace {

// The share of a period's lead over the line that the line takes up.
constexpr double kCreep = 64;

}  // namespace

void DeviceClock::restart(std::uint64_t position) {
  taken_end_ = last_ = position;
  anchored_ = false;
}

double DeviceClock::line(std::int64_t time) const {
  return anchor_position_ + static_cast<double>(time - anchor_time_) * rate_ / 1e9;
}

void DeviceClock::period(std::int64_t time, std::uint64_t position, unsigned frames) {
  const auto start = static_cast<double>(position);
  const double ahead = anchored_ ? start - line(time) : 0;
  if (!anchored_ || ahead < 0 || ahead > slack_) {
    // Behind the line (late, or the line ran ahead) or far ahead of it (a
    // restart, a device that skipped): the line goes through this start.
    anchor_position_ = start - (ahead > slack_ ? slack_ : 0);
  } else {
    // Ahead by less: the line creeps up, so that it follows a device whose
    // periods have come earlier of late without jumping at every burst.
    anchor_position_ = line(time) + ahead / kCreep;
  }
  anchor_time_ = time;
  anchored_ = true;
  taken_end_ = position + frames;
}

std::uint64_t DeviceClock::cursor(std::int64_t time) {
  if (!anchored_) return last_;
  const double at = std::max(line(time), anchor_position_);
  const auto frame = static_cast<std::uint64_t>(std::min(at, static_cast<double>(taken_end_)));
  last_ = std::max(last_, frame);
  return last_;
}
