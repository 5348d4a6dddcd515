// A looping ring of 16-bit stereo frames (left first) played by its own audio
// device: what the sound driver needs of a streaming secondary buffer. The
// device thread takes frames at the play cursor; the owner writes ahead of it.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

class AudioRing {
 public:
  AudioRing() = default;
  AudioRing(const AudioRing&) = delete;
  AudioRing& operator=(const AudioRing&) = delete;
  ~AudioRing() { close(); }

  // Opens a device playing `rate` frames a second from a silent, stopped ring
  // of `bytes` (a multiple of 4). False when no device can be opened.
  bool open(unsigned rate, unsigned bytes);
  void close();
  bool is_open() const { return device_ != 0; }

  void play() { playing_.store(true, std::memory_order_release); }
  void stop() { playing_.store(false, std::memory_order_release); }
  bool playing() const { return playing_.load(std::memory_order_acquire); }

  // Bytes played since the cursor was last set, laps included; the play
  // cursor within the ring is this modulo the ring size.
  std::uint64_t played() const { return played_.load(std::memory_order_acquire); }
  void set_play_cursor(unsigned offset);
  // Sleeps until the device has played on from `seen` (a value of played())
  // or `timeout` has passed, whichever comes first; at once without a device.
  void wait_for_progress(std::uint64_t seen, std::chrono::milliseconds timeout);

  // Copies `bytes` into the ring at `offset` (the span must fit the ring).
  void write(unsigned offset, const void* data, unsigned bytes);
  void fill_silence();

  // Hundredths of a decibel, -10000 (silence) to 0 (full volume).
  void set_attenuation(int hundredths_db);

  // False once the device has stopped taking frames for good (unplugged,
  // paused behind our back, closed).
  bool device_alive() const;

 private:
  static void feed(void* self, std::uint8_t* stream, int len);
  void fill_stream(std::uint8_t* stream, unsigned len);

  std::uint32_t device_ = 0;
  std::unique_ptr<std::uint8_t[]> ring_;
  unsigned size_ = 0;
  std::atomic<bool> playing_{false};
  std::atomic<std::uint64_t> played_{0};
  std::atomic<std::int32_t> gain_{1 << 16};  // 16.16 fixed point
  // The device thread signals every cursor move, so a waiting writer wakes
  // once a device period instead of polling.
  std::mutex progress_mutex_;
  std::condition_variable progress_;
};
