// Screen modes: the window and fullscreen sizes the menus offer, as texts
// "<width>x<height>".
#pragma once

#include <QString>

class ScreenModes {
 public:
  // A whole "<width>x<height>" text, each 3 or 4 digits not starting with 0.
  static bool is_mode_text(const QString& text);
};
