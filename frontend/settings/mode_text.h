// The form of a window or fullscreen mode setting, shared by the reader of
// "config.ini", which keeps the default for a text of another form, and by the
// main window's screen modes, which read the sizes out of it.
#pragma once

#include <QString>

// One side of a mode: 3 or 4 digits, the first not 0.
extern const QString mode_side_pattern;

// A whole "<width>x<height>" text, each side of the form above.
bool is_mode_text(const QString& text);
