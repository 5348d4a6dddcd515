// Adds amplitude steps into a Band_Buffer as a band-limited kernel: a step
// response sampled at 64 sub-sample phases, 16 output samples wide.
#pragma once

#include <cstdint>

#include "lib/band_buffer/band_buffer.h"
#include "lib/band_buffer/band_eq.h"

class Band_Synthesizer {
 public:
  static constexpr int phase_bits = 6;
  static constexpr int phases = 1 << phase_bits;
  static constexpr int width = 16;
  static constexpr int kernel_size = phases * (width / 2) + 1;

  Band_Synthesizer() = default;
  Band_Synthesizer(const Band_Synthesizer&) = delete;
  Band_Synthesizer& operator=(const Band_Synthesizer&) = delete;

  void set_volume(double unit);
  void set_treble(const Band_Eq& eq);
  void set_output(Band_Buffer* buffer) { band_buf = buffer; }
  Band_Buffer* output() const { return band_buf; }

  // `clock_time` counts input clocks from the start of the buffer's frame.
  void add_step(uint32_t clock_time, int delta) const;

  int kernel_unit() const { return kernel_unit_; }
  int delta_factor() const { return delta_factor_; }
  const int16_t* kernel() const { return kernel_; }

 private:
  void make_kernel(const Band_Eq& eq);
  void balance_kernel();

  double volume_unit_ = 0;
  int16_t kernel_[kernel_size] = {};
  int kernel_unit_ = 0;
  Band_Buffer* band_buf = nullptr;
  int delta_factor_ = 0;
};
