// Measurements of produced sound: levels and tone frequencies.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

namespace tone {

inline double rms(const std::vector<double>& x, size_t begin, size_t end) {
  double sum = 0;
  for (size_t i = begin; i < end; i++) sum += x[i] * x[i];
  return std::sqrt(sum / double(end - begin));
}

inline double decibels(double ratio) { return 20 * std::log10(ratio); }

// Goertzel power at `frequency` (cycles per sample) over a Hann-windowed block.
inline double power(const std::vector<double>& x, double frequency) {
  const double w = 2 * M_PI * frequency, coeff = 2 * std::cos(w);
  const size_t n = x.size();
  double s1 = 0, s2 = 0;
  for (size_t i = 0; i < n; i++) {
    double window = 0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(n - 1));
    double s0 = x[i] * window + coeff * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return s1 * s1 + s2 * s2 - coeff * s1 * s2;
}

// The strongest frequency within `spread` (relative) of `guess`.
inline double peak_frequency(const std::vector<double>& x, double guess, double spread = 0.05) {
  const int steps = 80;
  double best = guess, best_power = -1;
  for (int k = -steps; k <= steps; k++) {
    double f = guess * (1 + spread * k / steps);
    double p = power(x, f);
    if (p > best_power) {
      best_power = p;
      best = f;
    }
  }
  return best;
}

}  // namespace tone
