// Runs a frame through the colour tables and their current filter the way the
// host does: rebuild, ask the output size, render into a surface. The surface
// is filled with a canary value and has spare columns and rows, so that tests
// see exactly which pixels a filter wrote.
#pragma once

#include <cstdint>
#include <vector>

#include "host/color_tables.h"

constexpr std::uint32_t canary = 0xDEADBEEF;

struct Surface {
  int width = 0;  // the reported output size
  int height = 0;
  int pitch = 0;  // in pixels
  std::vector<std::uint32_t> pixels;

  std::uint32_t at(int x, int y) const { return pixels[std::size_t(y) * pitch + x]; }
};

inline Surface render_frame(ColorTables& tables, int format, const std::uint16_t* in, int width, int height,
                            int spare = 8) {
  tables.rebuild();
  Surface s;
  tables.filter()->output_size(s.width, s.height, width, height);
  s.pitch = s.width + spare;
  s.pixels.assign(std::size_t(s.pitch) * (s.height + spare), canary);
  tables.filter()->render(format, s.pixels.data(), s.pitch * 4, in, width, height);
  return s;
}

// Neutral colour settings, as the host starts with by default.
inline void set_neutral(ColorTables& tables) {
  tables.set_contrast(0);
  tables.set_brightness(0);
  tables.set_gamma(100);
}
