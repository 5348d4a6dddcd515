// What a sound driver needs of a looping buffer of 16-bit stereo frames that
// a device plays: a play cursor that moves with the device's clock, a wait on
// it, and writes ahead of it. Positions and sizes are bytes, 4 a frame.
#pragma once

#include <chrono>
#include <cstdint>

class AudioBuffer {
 public:
  virtual ~AudioBuffer() = default;

  // A silent, stopped ring of `bytes` played `rate` frames a second. False
  // when no device can be opened.
  virtual bool open(unsigned rate, unsigned bytes) = 0;
  virtual void close() = 0;
  virtual bool is_open() const = 0;

  virtual void play() = 0;
  virtual void stop() = 0;
  virtual bool playing() const = 0;

  // Bytes played since the cursor was last set, laps included; the play
  // cursor within the ring is this modulo the ring size.
  virtual std::uint64_t cursor() = 0;
  virtual void set_play_cursor(unsigned offset) = 0;
  // Bytes the device has taken from the ring, counted like the cursor: at or
  // past it, since a device takes its frames ahead of playing them. What
  // lies beyond may still be written in time.
  virtual std::uint64_t taken() = 0;
  // Returns once the cursor has reached `target`, once `timeout` has passed,
  // or at once without a device; it may return early.
  virtual void wait_for_cursor(std::uint64_t target, std::chrono::milliseconds timeout) = 0;

  virtual void write(unsigned offset, const void* data, unsigned bytes) = 0;
  virtual void fill_silence() = 0;
  // Hundredths of a decibel, -10000 (silence) to 0 (full volume).
  virtual void set_attenuation(int hundredths_db) = 0;

  // False once the device has stopped taking frames for good: it was
  // removed, its server ended, a write to it failed; or it was dropped, or
  // never opened.
  virtual bool device_alive() const = 0;
  // The writer gives the device up (it is not alive, or its cursor stood
  // still too long): it is let go, and a new one is asked for about once a
  // second. Never waits.
  virtual void drop_device() {}
  // Asked while the device is given up, as often as the writer likes; never
  // waits. True once a new device plays in place of the old one: the ring
  // is then as a fresh open left it, silent with the cursor at 0, and keeps
  // its volume and whether it plays.
  virtual bool take_new_device() { return false; }
  // Frames the device holds past the cursor before they are heard (the sound
  // server's own buffer): the writer keeps that much less in the ring.
  virtual unsigned device_delay() const = 0;
};
