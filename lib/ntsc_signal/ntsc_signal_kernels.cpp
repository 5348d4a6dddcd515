// The filter kernels. Chroma: a Gaussian low-pass whose even and odd taps are
// normalised apart, since the two carrier components alternate between them.
// Luma: a low-pass with an adjustable peak (sharpening) under a Blackman
// window. Both are then shifted by sub-pixel steps to the 7 output phases of
// a 3-pixel chunk.
//
// Taps are stored as float (the table builder reads them as such); each one
// is worked out in double and rounded to float once, when it is stored; sums
// are kept in double.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

#include "lib/ntsc_signal/ntsc_signal.h"

namespace {

constexpr int taps = 33;
constexpr int centre = 16;
constexpr int luma = 33;
constexpr double pi = std::numbers::pi;

// A tap that is not a number would spoil every colour of the table.
void check_number(float tap) {
  if (!(tap == tap)) {
    std::fputs("ntsc_signal: Assertion `kernels [x] == kernels [x]' failed.\n", stderr);
    std::abort();
  }
}

void luma_kernel(float* k, const ntsc_signal_params& p) {
  const double ro = 1 + p.sharpness * 0.032;
  const double pa = std::pow(ro, 32);
  const double wa = pi / 160 * ((p.resolution + 1) * (p.resolution + 1) + 1);
  // With ro close to 1 the closed form is 0/0 at the centre; 32 stands in.
  const bool keep_centre = 0.981 <= pa && pa <= 1.056;
  k[centre] = 32;
  for (int x = -centre; x <= centre; ++x) {
    if (x == 0 && keep_centre) continue;
    const double a = x * wa;
    const double rc = ro * std::cos(a);
    k[centre + x] = float((1 - rc - pa * std::cos(32 * a) + pa * ro * std::cos(31 * a)) / (1 - 2 * rc + ro * ro) - 0.5);
  }
  double sum = 0;
  for (int i = 0; i < taps; ++i) {
    const double window = 0.42 - 0.5 * std::cos(2 * pi * i / 32) + 0.08 * std::cos(4 * pi * i / 32);
    k[i] = float(k[i] * window);
    sum += k[i];
  }
  for (int i = 0; i < taps; ++i) k[i] = float(k[i] / sum);
}

void chroma_kernel(float* k, const ntsc_signal_params& p) {
  double bleed = p.bleed;
  if (bleed < 0) bleed = -std::pow(bleed, 8) * 46.153847;
  const double cutoff = bleed * 0.0203125 - 0.03125;
  for (int x = -centre; x <= centre; ++x) k[centre + x] = float(std::exp(x * x * cutoff));
  double sum[2] = {0, 0};
  for (int i = 0; i < taps; ++i) sum[i & 1] += k[i];
  for (int i = 0; i < taps; ++i) k[i] = float(k[i] / sum[i & 1]);
}

}  // namespace

void ntsc_signal_kernels(ntsc_signal_setup& setup, const ntsc_signal_params& params) {
  float kernel[ntsc_signal_kernel_size];
  chroma_kernel(kernel, params);
  luma_kernel(kernel + luma, params);
  for (float tap : kernel) check_number(tap);

  // Each phase moves the kernel 1/8 of a tap further; the remainder of one
  // tap carries into the next, across the chroma/luma seam too.
  double weight = 1;
  for (int n = 0; n < ntsc_signal_phases; ++n) {
    weight -= 0.125;
    double remain = 0;
    for (int i = 0; i < ntsc_signal_kernel_size; ++i) {
      const double m = kernel[i] * weight;
      setup.kernels[ntsc_signal_kernel_size * n + i] = float(m + remain);
      remain = kernel[i] - m;
    }
  }
}
