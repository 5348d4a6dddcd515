// SDL's ring as the sound driver makes it without a buffer maker, for rings
// of the tests that step in at one of its operations: each forwards to the
// ring, and a test's ring overrides what it watches or steers.
#pragma once

#include "platform/audio_ring.h"

class SdlRing : public AudioBuffer {
 public:
  SdlRing() = default;
  SdlRing(const SdlRing&) = delete;
  SdlRing& operator=(const SdlRing&) = delete;

  bool open(unsigned rate, unsigned bytes) override { return ring_.open(rate, bytes); }
  void close() override { ring_.close(); }
  bool is_open() const override { return ring_.is_open(); }
  void play() override { ring_.play(); }
  void stop() override { ring_.stop(); }
  bool playing() const override { return ring_.playing(); }
  std::uint64_t cursor() override { return ring_.cursor(); }
  void set_play_cursor(unsigned offset) override { ring_.set_play_cursor(offset); }
  std::uint64_t taken() override { return ring_.taken(); }
  void wait_for_cursor(std::uint64_t target, std::chrono::milliseconds timeout) override {
    ring_.wait_for_cursor(target, timeout);
  }
  void write(unsigned offset, const void* data, unsigned bytes) override { ring_.write(offset, data, bytes); }
  void fill_silence() override { ring_.fill_silence(); }
  void set_attenuation(int hundredths_db) override { ring_.set_attenuation(hundredths_db); }
  bool device_alive() const override { return ring_.device_alive(); }
  void drop_device() override { ring_.drop_device(); }
  bool take_new_device() override { return ring_.take_new_device(); }
  unsigned device_delay() const override { return ring_.device_delay(); }

 protected:
  AudioRing ring_;
};
