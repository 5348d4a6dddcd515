// The nearest-pixel scaling of SDL's software renderer, pixel for pixel, made
// cheap where rows repeat: a target row that shows the same source row as
// the one above it is a copy of that row. At a large window most rows are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class NearestStretch {
 public:
  // Target pixel i of a row shows source pixel (step / 2 + i x step) >> 16,
  // step = (source width << 16) / target width, in 32 bits as SDL counts;
  // rows likewise. Pitches are in pixels; sizes are positive.
  void run(const uint32_t* source, size_t source_pitch, int source_width, int source_height, uint32_t* target,
           size_t target_pitch, int target_width, int target_height);

 private:
  // Which source column each target column shows, kept while the widths last.
  std::vector<uint32_t> columns_;
  int source_width_ = 0;
};
