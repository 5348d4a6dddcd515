/*
 * Builds a table of source columns only when the source width or target width changes. Each row is
 * worked out afresh unless it maps to the same source row as the row above.
 */
#include "platform/video_nearest_stretch.h"

#include <cstring>

void NearestStretch::run(const uint32_t* source, size_t source_pitch, int source_width, int source_height,
                         uint32_t* target, size_t target_pitch, int target_width, int target_height) {
  if (source_width != source_width_ || columns_.size() != size_t(target_width)) {
    columns_.resize(size_t(target_width));
    // Example: source 320 and target 640 give step 0x8000, so positions start at 0x4000 and
    // columns read 0, 0, 1, 1 and so on.
    const uint32_t step = (uint32_t(source_width) << 16) / uint32_t(target_width);
    uint32_t position = step / 2;
    for (uint32_t& column : columns_) {
      column = position >> 16;
      position += step;
    }
    source_width_ = source_width;
  }
  const uint32_t step = (uint32_t(source_height) << 16) / uint32_t(target_height);
  uint32_t position = step / 2;
  // No real row index equals ~0u, so the first target row is always sampled.
  uint32_t shown_row = ~0u;
  const uint32_t* column = columns_.data();
  for (int y = 0; y < target_height; ++y, position += step) {
    uint32_t* row = target + size_t(y) * target_pitch;
    const uint32_t source_row = position >> 16;
    if (source_row == shown_row) {
      // Copies the target row just written instead of sampling the source again.
      std::memcpy(row, row - target_pitch, size_t(target_width) * sizeof(uint32_t));
      continue;
    }
    const uint32_t* from = source + size_t(source_row) * source_pitch;
    for (int x = 0; x < target_width; ++x) row[x] = from[column[x]];
    shown_row = source_row;
  }
}
