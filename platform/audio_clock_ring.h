// A sound buffer without a device: nothing is heard, but the play cursor
// moves at the buffer's rate by the monotonic clock while it plays, so a
// writer that waits on it keeps real time.
#pragma once

#include <chrono>
#include <cstdint>

#include "platform/audio_buffer.h"

// The time the buffer runs by, in nanoseconds; tests give their own.
class MonotonicClock {
 public:
  virtual ~MonotonicClock() = default;
  virtual std::int64_t now() = 0;
  virtual void sleep_until(std::int64_t time) = 0;
  static MonotonicClock& system();
};

class ClockRing final : public AudioBuffer {
 public:
  explicit ClockRing(MonotonicClock& clock = MonotonicClock::system()) : clock_(clock) {}

  bool open(unsigned rate, unsigned bytes) override;
  void close() override { open_ = false; }
  bool is_open() const override { return open_; }

  void play() override;
  void stop() override;
  bool playing() const override { return playing_; }

  std::uint64_t cursor() override;
  void set_play_cursor(unsigned offset) override;
  std::uint64_t taken() override { return cursor(); }
  void wait_for_cursor(std::uint64_t target, std::chrono::milliseconds timeout) override;

  void write(unsigned, const void*, unsigned) override {}
  void fill_silence() override {}
  void set_attenuation(int) override {}

  bool device_alive() const override { return open_; }
  unsigned device_delay() const override { return 0; }

 private:
  MonotonicClock& clock_;
  bool open_ = false;
  bool playing_ = false;
  unsigned rate_ = 0;
  // The cursor stood at `base_` bytes when playback last started at `since_`.
  std::uint64_t base_ = 0;
  std::int64_t since_ = 0;
};
