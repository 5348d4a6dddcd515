// A band-limited sample buffer: sound chips add amplitude steps at exact clock
// times (through a Band_Synthesizer), and reading integrates them into 16-bit
// samples with a one-pole bass high-pass.
#pragma once

#include <cstdint>

// Sample positions are 16.16 fixed point.
constexpr int BAND_BUFFER_ACCURACY = 16;

class Band_Synthesizer;

class Band_Buffer {
 public:
  // Words kept past the readable samples: room for a kernel's tail.
  static constexpr int extra_words = 18;

  Band_Buffer() = default;
  ~Band_Buffer();
  Band_Buffer(const Band_Buffer&) = delete;
  Band_Buffer& operator=(const Band_Buffer&) = delete;

  // Null on success, else "Out of memory" (the old buffer stays).
  const char* set_rate(long sample_rate, int msec);
  void set_clock_rate(long clock_rate);
  uint32_t clock_factor(long clock_rate) const;
  // Output samples per input clock, 16.16 fixed point.
  static uint32_t clock_factor(long sample_rate, long clock_rate);
  void set_bass(int frequency);
  void clear();

  void finish_frame(uint32_t clocks);
  long samples_avail() const { return offset_ >> BAND_BUFFER_ACCURACY; }
  // Writes at most `count` samples, every other slot when `stereo` is set.
  long take_samples(int16_t* out, long count, bool stereo = false);
  void drop_samples(long count);

  long sample_rate() const { return sample_rate_; }
  long clock_rate() const { return clock_rate_; }
  int length() const { return length_; }
  long size() const { return buffer_size_; }
  int bass_shift() const { return bass_shift_; }
  uint32_t factor() const { return factor_; }

 private:
  friend class Band_Synthesizer;

  uint32_t factor_ = 0x7FFFFFFF;
  uint32_t offset_ = 0;
  int32_t* buffer_ = nullptr;
  long buffer_size_ = 0;
  int32_t reader_accum_ = 0;
  int bass_shift_ = 31;
  long sample_rate_ = 0;
  long clock_rate_ = 0;
  int bass_freq_ = 16;
  int length_ = 0;
};
