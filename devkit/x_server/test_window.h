// Plain Xlib windows on the private server, and their pixels read back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/video_types.h"

// A mapped top-level window that no window manager moves; its own background
// is grey, so a black picture shows the driver drew it.
class TestWindow {
 public:
  TestWindow(int x, int y, int width, int height);
  ~TestWindow();
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;

  VideoWindow id() const { return id_; }
  // As another client would: the window's owner learns of it only through
  // the server.
  void resize(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  VideoWindow id_;
  int width_, height_;
};

// 0xRRGGBB pixels of a window, row after row.
struct WindowPixels {
  int width = 0, height = 0;
  std::vector<uint32_t> rgb;
  uint32_t at(int x, int y) const { return rgb[size_t(y) * size_t(width) + size_t(x)]; }
};
WindowPixels read_window(VideoWindow window, int width, int height);

inline int red(uint32_t rgb) { return int(rgb >> 16) & 0xFF; }
inline int green(uint32_t rgb) { return int(rgb >> 8) & 0xFF; }
inline int blue(uint32_t rgb) { return int(rgb) & 0xFF; }
