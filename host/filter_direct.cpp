/*
 * Converts a core frame to XRGB through its format's colour table and repeats the last column and
 * row, writing width + 1 by height + 1 pixels.
 */
#include "host/filter_direct.h"

#include <cstring>

void Filter_direct::render(int format, std::uint32_t* out, int out_pitch, const std::uint16_t* in, int width,
                           int height) {
  if (width <= 0 || height <= 0) return;  // no last pixel to repeat
  const ColorTable& table = tables_[color_table_index(format)];
  const std::uint32_t* colors = table.xrgb.data();
  const unsigned mask = table.mask;
  auto next_row = [out_pitch](std::uint32_t* row) {
    return reinterpret_cast<std::uint32_t*>(reinterpret_cast<char*>(row) + out_pitch);
  };

  std::uint32_t* row = out;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) row[x] = colors[in[x] & mask];
    row[width] = row[width - 1];
    in += width;
    // The row pointer stays on the last line after the loop, so the copy below puts a duplicate of
    // that line, extra column included, one row lower.
    if (y + 1 < height) row = next_row(row);
  }
  std::memcpy(next_row(row), row, (std::size_t(width) + 1) * sizeof *row);
}
