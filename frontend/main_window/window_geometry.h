// The size and place of the main window in a window: the screen (or the two
// linked screens side by side) at the mode's size, the menu bar above it,
// shrunk to fit the work area. Built afresh at every windowed geometry step.
#pragma once

class WindowGeometry {
 public:
  static constexpr int link_spacing = 10;

  WindowGeometry(int width, int height) : width_(width), height_(height) {}

  // How much larger the window's frame is than its client area.
  void set_frame(int width, int height) { frame_width_ = width, frame_height_ = height; }
  void set_spacing(int spacing) { spacing_ = spacing; }
  // 0 when the menu bar is not counted.
  void set_menu_height(int height) { menu_height_ = height; }
  // The work area, inclusive edges.
  void set_desktop(int left, int top, int right, int bottom) {
    left_ = left, top_ = top, right_ = right, bottom_ = bottom;
  }
  void set_link(bool on) { link_ = on; }
  void set_aspect(bool on) { aspect_ = on; }

  // The sizes: the window's client area and one screen, at the mode's size
  // (4:3 from the height with aspect correction) and shrunk by what would
  // stick out of the work area; never below 1 x 1 per screen.
  void fit();
  // The frame's top-left corner that centres the window in the work area,
  // or the work area's edge on a side where the window does not fit.
  void centre();

  int window_width() const { return window_width_; }
  int window_height() const { return window_height_; }
  int screen_width() const { return screen_width_; }
  int screen_height() const { return screen_height_; }
  int x() const { return x_; }
  int y() const { return y_; }

 private:
  int desktop_width() const { return right_ - left_ + 1; }
  int desktop_height() const { return bottom_ - top_ + 1; }
  int screens_width(int screen_width) const { return link_ ? 2 * screen_width + spacing_ : screen_width; }

  int width_, height_;
  int frame_width_ = 0, frame_height_ = 0;
  int spacing_ = 0;
  int menu_height_ = 0;
  int left_ = 0, top_ = 0, right_ = -1, bottom_ = -1;
  bool link_ = false, aspect_ = false;
  int window_width_ = 0, screen_width_ = 0, window_height_ = 0, screen_height_ = 0;
  int x_ = 0, y_ = 0;
};
