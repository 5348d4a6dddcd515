// Pictures handed to the driver the way the software filters write them,
// and what the driver's text looks like on a black picture.
#pragma once

#include <algorithm>
#include <functional>
#include <string>

#include "devkit/x_server/test_window.h"
#include "host/dvideo.h"

using Picture = std::function<uint32_t(int x, int y)>;

// Writes one frame, with the filters' extra column and row, and presents it.
inline bool show_frame(DVideo& video, int width, int height, const Picture& picture) {
  uint32_t* pixels = nullptr;
  int pitch = 0;
  if (!video.lock(pixels, pitch, width, height)) return false;
  for (int y = 0; y <= height; ++y)
    for (int x = 0; x <= width; ++x)
      pixels[size_t(y) * size_t(pitch / 4) + size_t(x)] = picture(std::min(x, width - 1), std::min(y, height - 1));
  video.unlock();
  return video.present() == VideoResult::Ok;
}

inline Picture solid(uint32_t rgb) {
  return [rgb](int, int) { return rgb; };
}

// Each column its own red level.
inline uint32_t columns(int x, int) { return uint32_t(x) << 16 | 0x4000; }

// Which source column a window column shows at point scaling.
inline int shown_column(int x, int destination_x, int destination_width, int source_width) {
  return int((double(x) + 0.5 - destination_x) * source_width / destination_width);
}

// The key a failed creation threw, or "" when it did not throw.
inline std::string creation_error(DVideo& video, VideoWindow window, int width, int height, bool fullscreen) {
  try {
    video.create(window, width, height, false, fullscreen);
  } catch (const char* key) {
    return key;
  }
  return "";
}

inline bool lit(uint32_t rgb) { return std::max({red(rgb), green(rgb), blue(rgb)}) > 40; }

// Lit pixels in [x0, x1) x [y0, y1).
inline int lit_pixels(const WindowPixels& pixels, int x0, int y0, int x1, int y1) {
  int count = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) count += lit(pixels.at(x, y));
  return count;
}
