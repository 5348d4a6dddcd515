#include "frontend/main_window/window_geometry.h"

#include <algorithm>

namespace {

// The fit compares as unsigned: an empty work area (right or bottom below
// left or top) counts as no room at all.
bool exceeds(int needed, int room) { return unsigned(needed) > unsigned(room); }

}  // namespace

void WindowGeometry::fit() {
  window_height_ = height_ + menu_height_;
  screen_height_ = height_;
  if (exceeds(frame_height_ + window_height_, desktop_height())) {
    int overflow = frame_height_ + window_height_ - desktop_height();
    window_height_ -= overflow;
    screen_height_ -= overflow;
  }
  // A work area smaller than the frame and the menu bar leaves no picture;
  // one line keeps the screens and the video device real.
  screen_height_ = std::max(screen_height_, 1);
  window_height_ = std::max(window_height_, screen_height_ + menu_height_);

  int width = aspect_ ? screen_height_ / 3 * 4 : width_;
  window_width_ = screens_width(width);
  screen_width_ = width;
  if (exceeds(frame_width_ + window_width_, desktop_width())) {
    int overflow = frame_width_ + window_width_ - desktop_width();
    overflow += overflow & 1;  // even, so linked screens give up the same amount
    window_width_ -= overflow;
    screen_width_ -= link_ ? overflow / 2 : overflow;
  }
  screen_width_ = std::max(screen_width_, 1);
  window_width_ = std::max(window_width_, screens_width(screen_width_));
}

// Measured within the work area, so that a primary screen which does not
// start at the origin (a second monitor on its left, a panel on top) gets the
// window centred on itself.
void WindowGeometry::centre() {
  x_ = left_;
  y_ = top_;
  if (frame_width_ + window_width_ < desktop_width()) x_ += (desktop_width() - frame_width_ - window_width_) / 2;
  if (frame_height_ + window_height_ < desktop_height()) y_ += (desktop_height() - frame_height_ - window_height_) / 2;
}
