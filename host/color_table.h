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

// The ColorFormat codes index the tables through this mask.
constexpr int color_format_mask = 3;
