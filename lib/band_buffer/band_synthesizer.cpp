#include "lib/band_buffer/band_synthesizer.h"

#include <cassert>
#include <cmath>
#include <numbers>

namespace {
// Points of the half kernel, from the far tail up to the centre.
constexpr int half_points = Band_Synthesizer::phases / 2 * (Band_Synthesizer::width - 1);
// Harmonics of the closed-form treble response.
constexpr double harmonics = 4096;
}  // namespace

void Band_Synthesizer::make_kernel(const Band_Eq& eq) {
  const double pi = std::numbers::pi;
  const int count = half_points;

  double oversample = phases * 2.25 / count + 0.85;
  const double half_rate = eq.sample_rate * 0.5;
  if (eq.cutoff_freq) oversample = half_rate / eq.cutoff_freq;
  double cutoff = eq.rolloff_freq * oversample / half_rate;
  if (cutoff > 0.999) cutoff = 0.999;
  double treble = eq.treble;
  if (treble < -300.0) treble = -300.0;
  if (treble > 5.0) treble = 5.0;

  const double H = harmonics;
  const double ro = std::pow(10.0, treble / (H * 20) / (1 - cutoff));
  const double pa = std::pow(ro, H - H * cutoff);
  const double wa = pi / 2 / H / (phases * oversample);
  const double Hf = H * cutoff;

  // 64 zeros, the half kernel, then its last 64 points mirrored about the centre.
  float work[phases + half_points + phases] = {};
  float* points = work + phases;
  double total = 0;
  for (int i = 0; i < count; ++i) {
    const double x = ((i - count) * 2 + 1) * wa;
    const double cc =
        (ro * std::cos((H - 1) * x) - std::cos(H * x)) * pa - ro * std::cos((Hf - 1) * x) + std::cos(Hf * x);
    const double d = 1 + ro * (ro - 2 * std::cos(x));
    const double b = 2 - 2 * std::cos(x);
    const double a = 1 - std::cos(x) - std::cos(Hf * x) + std::cos((Hf - 1) * x);
    const double window = 0.54 - 0.46 * std::cos(i * pi / (count - 1));
    points[i] = float((a * d + cc * b) / (b * d) * window);
    total += points[i];
  }
  for (int j = 0; j < phases; ++j) points[count + j] = points[count - 1 - j];

  // Each entry is one output sample's share of the step: 64 consecutive points.
  kernel_unit_ = 32768;
  const double rescale = 16384.0 / total;
  double sum = 0;
  double next = 0;
  for (int k = 0; k < kernel_size; ++k) {
    kernel_[k] = int16_t(std::floor((next - sum) * rescale + 0.5));
    sum += work[k];
    next += work[k + phases];
  }
  balance_kernel();

  if (volume_unit_) {
    const double unit = volume_unit_;
    volume_unit_ = 0;
    set_volume(unit);
  }
}

// Makes the 16 taps of every phase add up to exactly the kernel unit, so a
// step lands at its full height whatever its sub-sample position.
void Band_Synthesizer::balance_kernel() {
  for (int p = phases - 1; p >= phases / 2 - 1; --p) {
    const int p2 = phases - 2 - p;
    int error = kernel_unit_;
    for (int i = 1; i < kernel_size; i += phases) {
      error -= kernel_[i + p];
      error -= kernel_[i + p2];
    }
    if (p == p2) error /= 2;
    kernel_[kernel_size - phases + p] += int16_t(error);
  }
}

void Band_Synthesizer::set_treble(const Band_Eq& eq) { make_kernel(eq); }

void Band_Synthesizer::set_volume(double unit) {
  if (unit == volume_unit_) return;
  if (!kernel_unit_) make_kernel(Band_Eq());
  volume_unit_ = unit;
  double factor = unit * (1L << 30) / kernel_unit_;
  if (factor > 0) {
    int shift = 0;
    while (factor < 2) {
      ++shift;
      factor *= 2;
    }
    if (shift) {
      int kernel_unit = kernel_unit_ >> shift;
      assert(kernel_unit > 0);
      kernel_unit_ = kernel_unit;
      // Offsetting by 0x8000 rounds negative entries the same way as positive ones.
      const int offset = 0x8000 + (1 << (shift - 1));
      const int offset2 = 0x8000 >> shift;
      for (int16_t& entry : kernel_) entry = int16_t(((entry + offset) >> shift) - offset2);
      balance_kernel();
    }
  }
  delta_factor_ = int(std::floor(factor + 0.5));
}

void Band_Synthesizer::add_step(uint32_t clock_time, int delta) const {
  const uint32_t time = clock_time * band_buf->factor_ + band_buf->offset_;
  // The assertion's text is what a failure shows: kept as written.
  // clang-format off
  assert((long) (time >> BAND_BUFFER_ACCURACY) < band_buf->buffer_size_);
  // clang-format on
  delta *= delta_factor_;
  int32_t* out = band_buf->buffer_ + (time >> BAND_BUFFER_ACCURACY);
  const int phase = (time >> (BAND_BUFFER_ACCURACY - phase_bits)) & (phases - 1);
  const int16_t* rising = kernel_ + phases - phase;
  const int16_t* falling = kernel_ + phase;
  constexpr int half = width / 2;
  for (int k = 0; k < half; ++k) out[k] += delta * rising[phases * k];
  for (int k = 0; k < half; ++k) out[half + k] += delta * falling[phases * (half - 1 - k)];
}
