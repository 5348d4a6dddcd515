/*
 * Brings the colour tables up to date and asks the current filter for its output size. It then
 * locks the driver's surface at that size, renders into it and presents. KeptFrame copies a frame
 * so it can go through the same path later.
 */
#include "host/frame_present.h"

bool render_frame(ColorTables& colors, DrvVideo& video, const std::uint16_t* pixels, int width, int height,
                  int format) {
  colors.rebuild();
  Filter& filter = *colors.filter();
  int out_width = 0, out_height = 0;
  filter.output_size(out_width, out_height, width, height);
  std::uint32_t* surface = nullptr;
  int pitch = 0;
  if (!video.lock(surface, pitch, out_width, out_height)) return false;
  filter.render(format, surface, pitch, pixels, width, height);
  video.unlock();
  return true;
}

bool present_frame(ColorTables& colors, DrvVideo& video, const std::uint16_t* pixels, int width, int height,
                   int format) {
  if (!render_frame(colors, video, pixels, width, height, format)) return false;
  // The present's result is not checked: true means only that the frame was rendered.
  video.present();
  return true;
}

void KeptFrame::keep(const std::uint16_t* pixels, int width, int height, int format) {
  // A non-positive size keeps no pixels and leaves the frame empty.
  const std::size_t count = width > 0 && height > 0 ? std::size_t(width) * std::size_t(height) : 0;
  pixels_.assign(pixels, pixels + count);
  width_ = count ? width : 0;
  height_ = count ? height : 0;
  format_ = format;
}

bool KeptFrame::present(ColorTables& colors, DrvVideo& video) const {
  return !empty() && present_frame(colors, video, pixels_.data(), width_, height_, format_);
}
