// SDL's disk device with the test as its clock. The device writes what it
// plays into a pipe the test reads, a period at a time, so it takes a period
// from its ring only when the test has read one; the driver's clock is the
// frames read. What the driver does then depends on what it was given, never
// on how busy the machine is: a writer cannot fall behind a device that
// waits for it, and a stall lasts exactly as long as the test says.
//
// The device is played only while the writer waits for it (its buffer's
// waits read the pipe up to their target), while the driver sleeps on the
// clock, and when the test plays it on its own (`play_for`). A buffer that
// closes reads the pipe empty first, since SDL's device thread ends only
// once its last write is taken.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/dsound.h"
#include "platform/audio_clock_ring.h"
#include "platform/audio_system.h"

class SteppedDevice final : public MonotonicClock {
 public:
  // Makes the pipe at `path` and points SDL's disk device at it; the sound
  // service stays open while this lives.
  explicit SteppedDevice(std::string path);
  ~SteppedDevice() override;
  SteppedDevice(const SteppedDevice&) = delete;
  SteppedDevice& operator=(const SteppedDevice&) = delete;

  // For DSound: rings over SDL's device whose waits play it.
  DSound::BufferMaker maker();

  std::int64_t now() override { return now_; }
  void sleep_until(std::int64_t time) override { play_until(time); }

  // The device plays on while the writer writes nothing.
  void play_for(std::chrono::nanoseconds time) { play_until(now_ + time.count()); }

  // Every frame the device played: 16-bit samples, left first.
  std::vector<std::int16_t> heard() const;

  // A period the device takes; what the device of a ring at `rate` asks.
  static unsigned period_frames(unsigned rate);

 private:
  class Ring;
  // Reads one period of the open device from the pipe: false at the pipe's
  // end. Without a device the time goes on alone.
  bool play_period();
  // Plays until the device has taken a period from its ring.
  void play_to_next_period();
  void play_until(std::int64_t time);
  // Reads the pipe until the device that writes it has closed.
  void read_to_end();
  bool read_bytes(unsigned bytes);
  int read_some(unsigned bytes);

  std::string path_;
  AudioSystem system_;
  int pipe_ = -1;
  std::int64_t now_ = 0;
  unsigned rate_ = 0;  // of the open ring; 0 while none is open
  std::vector<std::uint8_t> heard_;
};
