// A software picture filter: turns a core frame of 16-bit pixels (one
// ColorFormat) into 32-bit XRGB pixels in a locked video surface.
#pragma once

#include <cstdint>

class Filter {
 public:
  virtual ~Filter() = default;
  // `out_pitch` is in bytes; the surface must hold the size output_size reports
  // (Filter_direct writes one column and one row more).
  virtual void render(int format, std::uint32_t* out, int out_pitch, const std::uint16_t* in, int width,
                      int height) = 0;
  virtual void output_size(int& out_width, int& out_height, int in_width, int in_height) const = 0;
  // Called after the colour tables were rebuilt.
  virtual void init() = 0;
};
