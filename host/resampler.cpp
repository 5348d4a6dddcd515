/*
 * Resamples stereo frames by cubic Hermite interpolation. write stores one scaled-down frame in
 * the input ring and runs run_hermite, which emits every output whose position falls in the
 * current gap between inputs. Callers then drain outputs with read while pending holds, scaling
 * back up and clamping to 16 bits.
 */
#include "host/resampler.h"

#include <algorithm>

Resampler::Ring::Ring() {
  for (auto& s : samples) s.assign(65536, 0.0);
}

Resampler::Resampler() = default;

void Resampler::set_rates(float in, float out) {
  position = 0;
  step = in / out;
}

void Resampler::write(const int* frame) {
  for (int c = 0; c < channels; c++) input.samples[c][input.write] = frame[c] * input_scale;
  input.write++;
  run_hermite();
}

void Resampler::read(int* frame) {
  for (int c = 0; c < channels; c++) {
    double v = std::clamp(output_scale * output.samples[c][output.read], -32768.0, 32767.0);
    frame[c] = static_cast<int>(v);  // truncates toward zero
  }
  output.read++;
}

void Resampler::run_hermite() {
  const uint16_t n = input.read;  // the frame just written
  // Each input moves position back by one, and outputs are made while it is at most 1. So step 0.5
  // gives two outputs per input and step 2 about one per two inputs.
  while (position <= 1) {
    const double t = position, t2 = t * t, t3 = t2 * t;
    const double h1 = 2 * t3 - 3 * t2 + 1, h2 = t3 - 2 * t2 + t, h3 = t3 - t2, h4 = 3 * t2 - 2 * t3;
    for (int c = 0; c < channels; c++) {
      const std::vector<double>& ring = input.samples[c];
      // The uint16_t casts wrap n - 3 back into the 65,536-sample ring, so the first writes read
      // its zero-filled end.
      double y0 = ring[uint16_t(n - 3)], y1 = ring[uint16_t(n - 2)], y2 = ring[uint16_t(n - 1)], y3 = ring[n];
      double m1 = (y2 - y0) / 2, m2 = (y3 - y1) / 2;
      output.samples[c][output.write] = y1 * h1 + m1 * h2 + m2 * h3 + y2 * h4;
    }
    output.write++;
    position += step;
  }
  input.read++;
  position -= 1;
}
