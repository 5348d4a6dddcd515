// One finished core frame onto a screen: the colour tables brought up to
// date, the current filter rendering straight into the driver's locked
// surface, then the driver's present.
#pragma once

#include <cstdint>
#include <vector>

#include "host/color_tables.h"
#include "host/drv_video.h"

// False when the driver had no surface to lend (no device, or a lost one not
// yet back): the frame is dropped and nothing is presented.
bool present_frame(ColorTables& colors, DrvVideo& video, const std::uint16_t* pixels, int width, int height,
                   int format);
// The same up to the present, which is left to the caller.
bool render_frame(ColorTables& colors, DrvVideo& video, const std::uint16_t* pixels, int width, int height, int format);

// The last picture a screen was given, kept beyond the core's call (whose
// pixels are valid only during it), so that it can be drawn again, with the
// picture settings of that moment, while the emulation waits.
class KeptFrame {
 public:
  void keep(const std::uint16_t* pixels, int width, int height, int format);
  void forget() { width_ = height_ = 0; }
  bool empty() const { return width_ <= 0 || height_ <= 0; }
  // False when there is none or the driver lent no surface.
  bool present(ColorTables& colors, DrvVideo& video) const;

 private:
  std::vector<std::uint16_t> pixels_;
  int width_ = 0, height_ = 0, format_ = 0;
};
