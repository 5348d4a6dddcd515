/*
 * Measures pitch and tone strength in sampled sound by windowing the samples with a Hann curve and
 * running Goertzel filters at chosen frequencies. The hidden helpers build on each other: hann
 * feeds goertzel, best_of scans goertzel over a frequency range, and refine narrows that scan and
 * interpolates. The public functions wrap these for the tests and also compute the rate and
 * pitches the sound chip should produce.
 */
#include "tests/sound/spectrum.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/sn76489.h"

namespace {

// Windows only the first n samples, so n must not exceed the signal's length; the curve is zero at
// both ends.
std::vector<double> hann(const std::vector<int16_t>& s, size_t n) {
  std::vector<double> w(n);
  for (size_t i = 0; i < n; ++i) w[i] = s[i] * (0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(i) / double(n - 1)));
  return w;
}

double goertzel(const std::vector<double>& w, double freq, double rate) {
  // Goertzel recurrence for one frequency; the closing expression is the squared magnitude of that
  // frequency's DFT term.
  const double coeff = 2 * std::cos(2 * std::numbers::pi * freq / rate);
  double s1 = 0, s2 = 0;
  for (double x : w) {
    const double s0 = x + coeff * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return s1 * s1 + s2 * s2 - coeff * s1 * s2;
}

double best_of(const std::vector<double>& w, double rate, double lo, double hi, double step, double* power) {
  double best_f = lo, best_p = -1;
  // The strict comparison keeps the lowest frequency among equal peaks; an empty range returns lo
  // with power -1.
  for (double f = lo; f <= hi; f += step) {
    const double p = goertzel(w, f, rate);
    if (p > best_p) best_p = p, best_f = f;
  }
  if (power) *power = best_p;
  return best_f;
}

// Scans the whole signal coarsely, then finely around the best point, then
// fits a parabola through the best three.
double refine(const std::vector<int16_t>& s, double rate, double lo, double hi) {
  const std::vector<double> w = hann(s, s.size());
  const double coarse = best_of(w, rate, lo, hi, 0.5, nullptr);
  const double step = 0.02;
  double b;
  const double f = best_of(w, rate, coarse - 1, coarse + 1, step, &b);
  const double a = goertzel(w, f - step, rate), c = goertzel(w, f + step, rate);
  // Parabolic vertex through the three fine points: with a=4, b=9, c=8 the offset is
  // 0.5*(-4)/(-6)=0.33 of a step, about 0.007 Hz above f.
  return f + 0.5 * (a - c) / (a - 2 * b + c) * step;
}

}  // namespace

double tone_power(const std::vector<int16_t>& s, double freq, double rate) {
  return goertzel(hann(s, s.size()), freq, rate);
}

double tone_amplitude(const std::vector<int16_t>& s, double freq, double rate) {
  // A sine of amplitude A under a Hann window gives |X| = A * n / 4.
  return 4 * std::sqrt(tone_power(s, freq, rate)) / double(s.size());
}

double strongest_pitch(const std::vector<int16_t>& s, double rate) {
  // The coarse scan uses at most 4096 samples and steps half a bin: at 44,100 Hz a bin is about
  // 10.8 Hz, so refine searches about ±10.8 Hz around the peak over the full signal.
  const size_t n = std::min<size_t>(s.size(), 4096);
  const double bin = rate / double(n);
  const double f = best_of(hann(s, n), rate, 50, 20000, bin / 2, nullptr);
  return refine(s, rate, f - bin, f + bin);
}

double pitch_near(const std::vector<int16_t>& s, double rate, double guess, double span) {
  return refine(s, rate, guess - span, guess + span);
}

std::vector<int16_t> tail(const std::vector<int16_t>& s, std::size_t skip) {
  // Clamping the skip makes a tail past the end empty instead of out of range.
  return std::vector<int16_t>(s.begin() + std::ptrdiff_t(std::min(skip, s.size())), s.end());
}

double psg_sample_rate(long clock) {
  Band_Buffer b;
  b.set_rate(SN76489::sample_rate, 250);
  // Turns the buffer's fixed-point factor back into samples per second, including its rounding.
  return double(clock) * b.clock_factor(clock) / 65536.0;
}

// For example, period 100 at a 3,200,000 Hz clock gives 1,000 Hz.
double tone_freq(long clock, int period) { return double(clock) / (32.0 * period); }
