// A model of sound devices sharing one clock, for testing the sound driver
// without a device: each takes its frames a period at a time at its rate, as
// a sound server's client does, and the driver's waits move the clock on
// instead of sleeping: the test's clock, which no load can outrun.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/audio_buffer.h"
#include "platform/audio_clock_ring.h"
#include "platform/device_clock.h"
#include "platform/play_ring.h"

class ModelDevice;

// Also the monotonic clock of a driver whose device is lost: its sleeps
// move the model on.
class ModelClock final : public MonotonicClock {
 public:
  std::int64_t now() override { return now_; }
  void sleep_until(std::int64_t time) override { advance_to(time); }
  // Every open device plays up to `time` (nanoseconds).
  void advance_to(std::int64_t time);
  void advance(std::chrono::nanoseconds by) { advance_to(now_ + by.count()); }

 private:
  friend class ModelDevice;
  std::int64_t now_ = 0;
  std::vector<ModelDevice*> devices_;
};

class ModelDevice final : public AudioBuffer {
 public:
  // `delay` frames are held past the cursor, as a server's buffer; periods
  // are taken `burst` at a time.
  explicit ModelDevice(ModelClock& clock, unsigned period = 256, unsigned delay = 0, unsigned burst = 1);
  ~ModelDevice() override { close(); }
  ModelDevice(const ModelDevice&) = delete;
  ModelDevice& operator=(const ModelDevice&) = delete;

  bool open(unsigned rate, unsigned bytes) override;
  void close() override;
  bool is_open() const override { return open_; }
  void play() override { playing_ = true; }
  void stop() override { playing_ = false; }
  bool playing() const override { return playing_; }
  std::uint64_t cursor() override;
  void set_play_cursor(unsigned offset) override;
  std::uint64_t taken() override { return device_clock_.taken_end() * 4; }
  void wait_for_cursor(std::uint64_t target, std::chrono::milliseconds timeout) override;
  void write(unsigned offset, const void* data, unsigned bytes) override { ring_.write(offset, data, bytes); }
  void fill_silence() override { ring_.fill_silence(); }
  void set_attenuation(int) override {}
  bool device_alive() const override { return open_ && !lost_; }
  // A device given up counts as lost from then on.
  void drop_device() override;
  // Opens again at the first look after `come_back`, as a fresh open leaves
  // it, keeping whether it plays.
  bool take_new_device() override;
  unsigned device_delay() const override { return delay_; }

  // The device takes nothing before `time` (a stream the server starts late).
  void start_at(std::int64_t time) { starts_at_ = time; }
  // Plays every period due by `time`.
  void play_until(std::int64_t time);
  // The device goes away (takes nothing, reports itself lost), and can be
  // opened again once it comes back.
  void lose() { lost_ = true; }
  void come_back() { back_ = true; }
  unsigned reopens = 0;
  unsigned drops = 0;  // times the writer gave the device up

  // What was heard, a frame each (left << 16 | right), when kept.
  bool keep_heard = true;
  std::vector<std::uint32_t> heard;
  std::uint64_t short_periods = 0;
  std::uint64_t overruns() const { return ring_.overruns(); }
  unsigned rate() const { return rate_; }

 private:
  std::int64_t period_time(std::uint64_t n) const;

  ModelClock& clock_;
  unsigned period_;
  unsigned delay_;
  unsigned burst_;
  bool open_ = false;
  bool playing_ = false;
  bool lost_ = false;
  bool back_ = false;
  unsigned rate_ = 0;
  PlayRing ring_;
  DeviceClock device_clock_;
  std::int64_t opened_at_ = 0;
  std::int64_t starts_at_ = 0;
  std::uint64_t periods_ = 0;
};
