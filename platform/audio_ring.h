// A looping ring of 16-bit stereo frames (left first) played by its own audio
// device: what the sound driver needs of a streaming secondary buffer. The
// device thread takes frames at its read position a period at a time; the
// play cursor moves on between periods with the device's clock; the owner
// writes ahead of it. A device the sound service loses is opened again by
// AudioReopener; until the owner takes the new one up, the ring touches no
// device.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "platform/audio_buffer.h"
#include "platform/device_clock.h"
#include "platform/play_ring.h"

class AudioRing final : public AudioBuffer {
 public:
  AudioRing() = default;
  AudioRing(const AudioRing&) = delete;
  AudioRing& operator=(const AudioRing&) = delete;
  ~AudioRing() override { close(); }

  bool open(unsigned rate, unsigned bytes) override;
  void close() override;
  bool is_open() const override { return open_; }

  void play() override { playing_.store(true, std::memory_order_release); }
  void stop() override { playing_.store(false, std::memory_order_release); }
  bool playing() const override { return playing_.load(std::memory_order_acquire); }

  std::uint64_t cursor() override;
  void set_play_cursor(unsigned offset) override;
  std::uint64_t taken() override;
  // Sleeps until the cursor is due to reach `target` by the device's clock,
  // woken early by each period the device takes.
  void wait_for_cursor(std::uint64_t target, std::chrono::milliseconds timeout) override;

  void write(unsigned offset, const void* data, unsigned bytes) override;
  void fill_silence() override;
  void set_attenuation(int hundredths_db) override;

  bool device_alive() const override;
  bool reopen() override;
  unsigned device_delay() const override { return device_delay_; }

  // Periods that found frames missing after the ring had begun to play: the
  // writer was late and the device played silence there.
  std::uint64_t short_periods() const { return short_periods_.load(std::memory_order_acquire); }
  // Periods taken since the device opened.
  std::uint64_t periods() const { return periods_.load(std::memory_order_acquire); }
  // The same two counts over every ring the process has had, for tools that
  // reach the rings only through the drivers.
  static std::uint64_t all_short_periods();
  static std::uint64_t all_periods();

 private:
  friend class AudioReopener;
  // Where the device stands. Only the owner moves a ring to Playing, and
  // only while it is Playing does the owner touch the device; while it is
  // Lost the device belongs to the reopener.
  enum class State { Playing, Lost, Reopened };

  static void feed(void* self, std::uint8_t* stream, int len);
  void fill_stream(std::uint8_t* stream, unsigned len);
  // For the reopener, under its lock. Opens a paused device at the ring's
  // rate (false when none opens), closes it, marks the ring lost (once its
  // device reports itself stopped).
  bool open_device();
  void close_device();
  void mark_lost();
  bool mark_lost_if_dead();
  bool reopen_lost_device();

  bool open_ = false;
  unsigned rate_ = 0;
  unsigned device_delay_ = 0;
  // Guards the state and the device id against the reopener; it holds it
  // only to look and to hand over, never through an open.
  mutable std::mutex device_mutex_;
  State state_ = State::Playing;
  std::uint32_t device_ = 0;
  // Guarded by the device lock.
  PlayRing ring_;
  // Guarded by a lock of its own, which the writer takes often: SDL's device
  // lock, taken as often, can keep the device thread from its periods.
  std::mutex clock_mutex_;
  DeviceClock clock_;
  std::atomic<bool> playing_{false};
  std::atomic<std::int32_t> gain_{1 << 16};  // 16.16 fixed point
  std::atomic<std::uint64_t> short_periods_{0};
  std::atomic<std::uint64_t> periods_{0};
  // The device thread signals every period, so a waiting writer wakes at the
  // latest then; between periods it sleeps until its frame is due.
  std::mutex progress_mutex_;
  std::condition_variable progress_;
  std::uint64_t progress_count_ = 0;  // guarded by progress_mutex_
};
