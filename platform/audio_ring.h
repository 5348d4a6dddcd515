// A looping ring of 16-bit stereo frames (left first) played by its own audio
// device: what the sound driver needs of a streaming secondary buffer. The
// device thread takes frames at its read position a period at a time; the
// play cursor moves on between periods with the device's clock; the owner
// writes ahead of it. A device the sound service loses, or one that never
// opened, is opened by AudioReopener on a thread of its own.
//
// Who may touch the device, and in which order the locks are taken: the one
// rule of AudioRing, AudioReopener and the driver over them (DSound).
//
// The state, read and written under `device_mutex_` only, says whose the
// device is:
// - Playing: the owner's (the thread that writes, DSound's). Only it writes
//   the ring, moves the cursor, pauses and unpauses the device, the last
//   with `device_mutex_` held, so the device it unpauses is still its own.
//   The reopener only looks, and marks the ring Lost once SDL reports the
//   device stopped.
// - Lost: the reopener's. The owner no longer touches the device or the
//   ring: only the reopener closes the device and opens a new one, paused,
//   and then marks the ring Reopened. The owner marks a Playing ring Lost
//   when it gives its device up (drop_device).
// - Reopened: the new device, paused, waits for the owner, which takes it at
//   its next look (take_new_device): the ring restarts silent and the state
//   is Playing again.
// The device id is written only by the device's holder of the moment, under
// `device_mutex_`.
//
// Locks, always in this order, each taken only with those before it held:
// 1. AudioReopener's lock: the reopener's thread through each try; the owner
//    while its ring opens or closes, and while the service starts or stops.
// 2. `device_mutex_`: the state and the device id.
// 3. `ring_mutex_`: the ring's memory and read position, between the owner
//    and the device thread.
// 4. `clock_mutex_`: the device clock.
// 5. `progress_mutex_`: the count of periods that wakes a waiting writer.
// SDL runs the device thread holding its own device lock, and the device
// thread takes 3 to 5 under it; so SDL's lock comes between 2 and 3: the
// owner's unpause takes it under 2, and no SDL call that takes it is made
// under 3 or later.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>

#include "platform/audio_buffer.h"
#include "platform/audio_reopen.h"
#include "platform/device_clock.h"
#include "platform/play_ring.h"

// The reopener reaches the ring's device only through the ReopenedDevice it
// registers.
class AudioRing final : public AudioBuffer, public ReopenedDevice {
 public:
  AudioRing() = default;
  AudioRing(const AudioRing&) = delete;
  AudioRing& operator=(const AudioRing&) = delete;
  ~AudioRing() override { close(); }

  // Opens with the device lost when none can be had (no sound server yet):
  // the reopener then tries about once a second. False only for a rate or a
  // size it cannot play.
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
  void drop_device() override;
  bool take_new_device() override;
  unsigned device_delay() const override { return device_delay_.load(std::memory_order_acquire); }

  // Over every ring the process has had, for tools that reach the rings
  // only through the drivers: the periods taken, and those that found
  // frames missing after the ring had begun to play (the writer was late
  // and the device played silence there).
  static std::uint64_t all_short_periods();
  static std::uint64_t all_periods();

 private:
  enum class State { Playing, Lost, Reopened };

  static void feed(void* self, std::uint8_t* stream, int len);
  void fill_stream(std::uint8_t* stream, unsigned len);
  // Unpauses the device of a Playing ring; `lock` holds `device_mutex_`.
  void start_device(const std::unique_lock<std::mutex>& lock);

  bool open_device() override;
  void close_device() override;
  void mark_lost() override;
  bool mark_lost_if_dead() override;
  bool reopen_lost_device() override;

  bool open_ = false;                                        // the owner's alone
  std::optional<AudioReopener::Registration> registration_;  // while open
  // Set by the owner before the reopener has the ring, fixed while it does.
  unsigned rate_ = 0;
  std::atomic<unsigned> device_delay_{0};
  mutable std::mutex device_mutex_;
  State state_ = State::Playing;
  std::uint32_t device_ = 0;
  std::mutex ring_mutex_;
  PlayRing ring_;
  // Apart from the ring's: the writer looks at the clock often, and would
  // keep the device thread from its periods.
  std::mutex clock_mutex_;
  DeviceClock clock_;
  std::atomic<bool> playing_{false};
  std::atomic<std::int32_t> gain_{1 << 16};  // 16.16 fixed point
  // The device thread signals every period, so a waiting writer wakes at the
  // latest then; between periods it sleeps until its frame is due.
  std::mutex progress_mutex_;
  std::condition_variable progress_;
  std::uint64_t progress_count_ = 0;  // guarded by progress_mutex_
};
