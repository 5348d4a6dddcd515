// Builds the kernel table: for every colour, the packed filtered values of a
// pixel at each of its three carrier alignments, corrected so that a flat
// field of the colour renders exactly as its reference colour.
//
// Arithmetic is double throughout; the set-up values are stored as float.
// Levels round to the nearest integer with halves going to even (std::lrint
// in the default rounding mode, which nothing in the program changes). Black
// sits at 512.5, so black's own values land on a half: to-even takes them to
// 512, which leaves black's table values at exactly 0 and adds no rounding
// to the pixels around a black one.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "lib/ntsc_signal/ntsc_signal.h"

namespace {

constexpr float standard_matrix[6] = {0.956f, 0.621f, -0.272f, -0.647f, -1.105f, 1.702f};

struct Alignment {
  int offset;  // into the 7 x 66 rescaled kernels
  double sign;
  double weight[4];
};
constexpr Alignment alignments[3] = {
    {353, +1, {1, 1, 0.6667, 0}},
    {22, -1, {0.3333, 1, 1, 0.3333}},
    {154, +1, {0, 0.6667, 1, 1}},
};
constexpr int values_per_alignment = ntsc_signal_entry_size / 3;

ntsc_signal_setup prepare(const ntsc_signal_params& p) {
  ntsc_signal_setup s;
  s.brightness = float(p.brightness * 128 + 512.5);
  s.contrast = float(p.contrast * 128 + 256);
  s.artifacts = float((p.artifacts > 0 ? p.artifacts * 0.8 : p.artifacts) * 0.4 + 0.4);
  s.fringing = float((p.fringing > 0 ? p.fringing * 0.8 : p.fringing) * 0.8 + 0.8);
  ntsc_signal_kernels(s, p);

  const double exponent = 1.1333 - p.gamma * 0.5;
  for (int i = 0; i < 16; ++i) s.gamma[i] = float(std::pow(i / 15.0, exponent) * s.contrast + s.brightness);

  // A decoder matrix of the caller's own is taken to be 15 degrees off.
  const double hue = p.hue * std::numbers::pi + (p.decoder_matrix ? 0.2617994 : 0.0);
  const double sat = p.saturation + 1;
  const double sn = std::sin(hue) * sat;
  const double cs = std::cos(hue) * sat;
  const float* m = p.decoder_matrix ? p.decoder_matrix : standard_matrix;
  for (int row = 0; row < 3; ++row) {
    const double i = m[2 * row], q = m[2 * row + 1];
    s.decoder[2 * row] = float(i * cs - q * sn);
    s.decoder[2 * row + 1] = float(i * sn + q * cs);
  }
  return s;
}

struct Levels {
  long r, g, b;
};

Levels decode(const float* d, double y, double i, double q) {
  return {std::lrint(y + d[0] * i + d[1] * q), std::lrint(y + d[2] * i + d[3] * q),
          std::lrint(y + d[4] * i + d[5] * q)};
}

ntsc_signal_packed pack(const Levels& c) {
  return ntsc_signal_pack(std::uint32_t(c.r), std::uint32_t(c.g), std::uint32_t(c.b));
}

void store_palette(unsigned char* out, const Levels& c) {
  out[0] = (unsigned char)std::clamp(c.r - 512, 0L, 255L);
  out[1] = (unsigned char)std::clamp(c.g - 512, 0L, 255L);
  out[2] = (unsigned char)std::clamp(c.b - 512, 0L, 255L);
}

void build_entry(ntsc_signal_packed* v, int n, const ntsc_signal_setup& s, unsigned char* palette) {
  const double rr = s.gamma[n & 15], gg = s.gamma[(n >> 4) & 15], bb = s.gamma[n >> 8];
  // y = 0.299 r + 0.587 g + 0.114 b, i = 0.596 r - 0.275 g - 0.321 b and
  // q = 0.212 r - 0.523 g + 0.311 b, written around green so that a grey
  // gives y = g and i = q = 0 exactly: grey levels sit on halves (black
  // 512.5, white 768.5), and the last bit of a product must not tip one
  // channel of a grey to the other side.
  const double y = gg + 0.299 * (rr - gg) + 0.114 * (bb - gg);
  const double i = 0.596 * (rr - gg) + 0.321 * (gg - bb);
  const double q = 0.212 * (rr - gg) - 0.311 * (gg - bb);
  const Levels reference = decode(s.decoder, y, i, q);
  if (palette) store_palette(palette, reference);
  if (!v) return;

  const double yb = y - 512.5;
  const float* K = s.kernels;
  for (const Alignment& al : alignments) {
    const double* w = al.weight;
    const double u = yb * s.fringing * al.sign;
    const double a0 = (i + u) * w[0], a1 = (q + u) * w[1], a2 = (i - u) * w[2], a3 = (q - u) * w[3];
    const double f = s.artifacts * al.sign;
    const double b0 = (yb + i * f) * w[0], b1 = (yb + q * f) * w[1];
    const double b2 = (yb - i * f) * w[2], b3 = (yb - q * f) * w[3];
    int k = al.offset;
    for (int step = 0; step < values_per_alignment; ++step) {
      const double I = K[k] * a0 + K[k + 2] * a2;
      const double Q = K[k + 1] * a1 + K[k + 3] * a3;
      const double Y = K[k + 33] * b0 + K[k + 34] * b1 + K[k + 35] * b2 + K[k + 36] * b3 + 512.5;
      *v++ = pack(decode(s.decoder, Y, I, Q)) - ntsc_signal_bias;
      if (k < 396)
        k += 65;  // the next phase, one tap earlier
      else
        k -= 398;
    }
  }
  v -= ntsc_signal_entry_size;

  // Rounding leaves each output's six values off their sum by a little; the
  // last group takes up the difference (and the one bias the sum carries).
  const ntsc_signal_packed P = pack(reference);
  for (int j = 0; j < 7; ++j) {
    v[j + 31] += P - (v[j] + v[(j + 12) % 14 + 14] + v[(j + 10) % 14 + 28] + v[j + 7] + v[j + 19] + v[j + 31]);
  }
}

}  // namespace

void ntsc_signal_build(ntsc_signal_table* table, const ntsc_signal_params* params) {
  const ntsc_signal_params& p = params ? *params : ntsc_signal_composite;
  if (!table && !p.palette_out) return;
  const ntsc_signal_setup setup = prepare(p);
  for (int n = 0; n < ntsc_signal_colors; ++n) {
    build_entry(table ? table->entry[n] : nullptr, n, setup, p.palette_out ? p.palette_out + 3 * n : nullptr);
  }
}
