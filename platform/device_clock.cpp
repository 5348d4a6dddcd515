#include "platform/device_clock.h"

#include <algorithm>

void DeviceClock::restart(std::uint64_t position) {
  period_start_ = last_ = position;
  period_frames_ = 0;
}

void DeviceClock::period(std::int64_t time, std::uint64_t position, unsigned frames) {
  period_time_ = time;
  period_start_ = position;
  period_frames_ = frames;
}

std::uint64_t DeviceClock::cursor(std::int64_t time) {
  const std::int64_t elapsed = std::max<std::int64_t>(time - period_time_, 0);
  const auto played = static_cast<std::uint64_t>(static_cast<double>(elapsed) * rate_ / 1e9);
  last_ = std::max(last_, period_start_ + std::min<std::uint64_t>(played, period_frames_));
  return last_;
}
