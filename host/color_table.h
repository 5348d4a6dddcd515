// One ColorFormat's host colours, indexed by the frame's pixel value.
#pragma once

#include <cstdint>
#include <vector>

struct ColorTable {
  std::vector<std::uint32_t> xrgb;
  std::vector<std::uint16_t> rgb565;
  unsigned mask = 0;  // size - 1: pixel values are masked to this before a lookup

  explicit ColorTable(unsigned size) : xrgb(size), rgb565(size), mask(size - 1) {}
};

// The tables by ColorFormat code (0-4; this header leaves out the core's
// codes, whose names clash with X11's); a code no format has reads as 0,
// ColorFormat::Sms, so no caller's code reaches past them.
constexpr int color_format_count = 5;
constexpr int color_table_index(int format) { return format >= 0 && format < color_format_count ? format : 0; }
