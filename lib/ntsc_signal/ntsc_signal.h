// NTSC signal filter: how a picture looks after an NTSC composite, S-Video or
// RGB connection to a television (luma sharpening and blur, chroma bleed,
// colour artifacts and fringing). The table holds, for each of 4096 colours,
// the filtered response at the three alignments a pixel can take against the
// colour carrier, so that rendering turns every 3 input pixels into 7 output
// pixels with six table reads per output pixel and no floating point.
#pragma once

#include <cstdint>

// Each value is nominally -1..1; 0 is the neutral setting.
struct ntsc_signal_params {
  double hue;
  double saturation;
  double contrast;
  double brightness;
  double sharpness;
  double gamma;
  double resolution;
  double artifacts;
  double fringing;
  double bleed;
  const float* decoder_matrix;  // 6 floats: (i, q) weights of red, green, blue; null: the standard one
  unsigned char* palette_out;   // 3 bytes (r, g, b) per colour of the table; null: none
};

extern const ntsc_signal_params ntsc_signal_composite;
extern const ntsc_signal_params ntsc_signal_svideo;
extern const ntsc_signal_params ntsc_signal_rgb;

constexpr int ntsc_signal_colors = 4096;    // indexed ----BBBBGGGGRRRR
constexpr int ntsc_signal_entry_size = 42;  // 3 alignments x 14 kernel values
constexpr int ntsc_signal_in_chunk = 3;
constexpr int ntsc_signal_out_chunk = 7;
constexpr int ntsc_signal_kernel_size = 66;  // 33 chroma taps, then 33 luma taps
constexpr int ntsc_signal_phases = 7;

// A packed value carries three colour sums at once, red in bits 21-31, green
// in bits 11-20 and blue in bits 1-10, so that one integer addition adds all
// three; each sum is biased so that 512 stands for 0.
using ntsc_signal_packed = std::uint32_t;
constexpr ntsc_signal_packed ntsc_signal_pack(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return (r << 21) + (g << 11) + (b << 1);  // + rather than |: the fields add modulo 2^32
}
constexpr ntsc_signal_packed ntsc_signal_bias = ntsc_signal_pack(512, 512, 512);

struct ntsc_signal_table {
  ntsc_signal_packed entry[ntsc_signal_colors][ntsc_signal_entry_size];
};

// Values worked out from the parameters while the table is built.
struct ntsc_signal_setup {
  float decoder[6];  // red, green and blue rows: (weight of i, weight of q)
  float gamma[16];   // 4-bit channel level to signal level (512.5 is black)
  float brightness;
  float contrast;
  float artifacts;
  float fringing;
  float kernels[ntsc_signal_phases * ntsc_signal_kernel_size];
};

// Fills setup.kernels: the chroma and luma kernels, shifted to 7 phases.
void ntsc_signal_kernels(ntsc_signal_setup& setup, const ntsc_signal_params& params);

// Fills the table (when given) and the palette output (when the parameters
// name one); no parameters means the composite preset.
void ntsc_signal_build(ntsc_signal_table* table, const ntsc_signal_params* params);

// Renders `height` rows of `in_width` pixels (RGB565; the top 4 bits of each
// channel count) into ntsc_signal_out_width(in_width) XRGB pixels a row.
void ntsc_signal_render(const ntsc_signal_table& table, const std::uint16_t* in, long in_row_width, int in_width,
                        int height, std::uint32_t* out, long out_pitch);

constexpr int ntsc_signal_out_width(int in_width) {
  return (in_width / ntsc_signal_in_chunk + 1) * ntsc_signal_out_chunk;
}

// The table index of an RGB565 pixel.
constexpr unsigned ntsc_signal_index(std::uint16_t p) {
  return ((p << 7) & 0xF00u) | ((p >> 3) & 0xF0u) | ((p >> 12) & 0x0Fu);
}
