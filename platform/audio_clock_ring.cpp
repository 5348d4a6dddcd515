/*
 * Stands in for a sound device with a ring whose play cursor is worked out from a monotonic clock.
 * base_ holds the cursor at the last start and since_ the time of that start; while playing,
 * cursor adds the whole frames that have passed since then.
 */
#include "platform/audio_clock_ring.h"

#include <algorithm>
#include <thread>

namespace {

constexpr unsigned kFrameBytes = 4;

class SteadyClock final : public MonotonicClock {
 public:
  std::int64_t now() override {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  void sleep_until(std::int64_t time) override {
    std::this_thread::sleep_until(std::chrono::steady_clock::time_point(std::chrono::nanoseconds(time)));
  }
};

}  // namespace

MonotonicClock& MonotonicClock::system() {
  static SteadyClock clock;
  return clock;
}

bool ClockRing::open(unsigned rate, unsigned bytes) {
  open_ = rate > 0 && bytes >= kFrameBytes;
  playing_ = false;
  rate_ = rate;
  base_ = 0;
  return open_;
}

void ClockRing::play() {
  if (playing_) return;
  since_ = clock_.now();
  playing_ = true;
}

void ClockRing::stop() {
  base_ = cursor();
  playing_ = false;
}

std::uint64_t ClockRing::cursor() {
  if (!playing_) return base_;
  const double frames = static_cast<double>(clock_.now() - since_) * rate_ / 1e9;
  // For example, 10 ms at 48000 frames a second is 480 whole frames, or 1920 bytes; any fraction
  // of a frame is dropped.
  return base_ + static_cast<std::uint64_t>(frames) * kFrameBytes;
}

void ClockRing::set_play_cursor(unsigned offset) {
  // Offsets round down to a whole frame, so 7 becomes 4.
  base_ = offset / kFrameBytes * kFrameBytes;
  since_ = clock_.now();
}

void ClockRing::wait_for_cursor(std::uint64_t target, std::chrono::milliseconds timeout) {
  const std::uint64_t now = cursor();
  if (!playing_ || now >= target) return;
  const double frames = static_cast<double>(target - now) / kFrameBytes;
  // The extra nanosecond rounds up so the sleep does not end just short: 1920 bytes at 48000 is
  // 10,000,000 ns plus one, and the timeout caps the wait.
  const auto due = static_cast<std::int64_t>(frames * 1e9 / rate_) + 1;
  clock_.sleep_until(clock_.now() + std::min<std::int64_t>(due, std::chrono::nanoseconds(timeout).count()));
}
