/*
 * Builds the window and fullscreen mode lists from the mode-text settings and turns each text into
 * a width and height. It also keeps the chosen index of each list in step with its index setting.
 * The constructor fills both lists in its initialiser list before its body checks the stored
 * indexes against them. current() picks the list by the fullscreen flag and the entry by that
 * list's index.
 */
#include "frontend/main_window/screen_modes.h"

#include <QRegularExpression>

#include "frontend/settings/mode_text.h"
#include "frontend/settings/settings.h"

ScreenModes::ScreenModes()
    : windows_(read_list(QStringLiteral("window_mode"), true)),
      fullscreens_(read_list(QStringLiteral("fullscreen_mode"), false)) {
  window_index_ = within(Settings::get_int(setting::video_mode_window), windows_);
  fullscreen_index_ = within(Settings::get_int(setting::video_mode_fullscreen), fullscreens_);
}

ScreenMode ScreenModes::parse_mode(const QString& text, bool windowed) {
  // Starting from the fallback size means a text with fewer than two numbers keeps 800 or 600 for
  // each missing side; a mode from the fullscreen list is marked fullscreen.
  ScreenMode mode{fallback_width, fallback_height, text, !windowed};
  static const QRegularExpression side(mode_side_pattern);
  int found = 0;
  // For "1280x960" the first match sets width 1280 and the second sets height 960; any later
  // matches are not read.
  for (auto matches = side.globalMatch(text); matches.hasNext() && found < 2;) {
    bool ok = false;
    int value = matches.next().captured().toInt(&ok);
    // A match that does not convert to int ends the scan, so the sides not yet set keep the
    // fallback.
    if (!ok) break;
    (found++ == 0 ? mode.width : mode.height) = value;
  }
  return mode;
}

void ScreenModes::select(int index, bool fullscreen) {
  if (index < 0 || index >= (fullscreen ? fullscreen_count() : window_count())) return;
  (fullscreen ? fullscreen_index_ : window_index_) = index;
  Settings::set_int(fullscreen ? setting::video_mode_fullscreen : setting::video_mode_window, index);
}

std::vector<ScreenMode> ScreenModes::read_list(const QString& part, bool windowed) {
  std::vector<ScreenMode> modes;
  // Each matching setting becomes one mode, in the order names_matching returns them.
  for (const QString& name : Settings::names_matching(part))
    modes.push_back(parse_mode(Settings::get_string(name), windowed));
  return modes;
}

QStringList ScreenModes::texts(const std::vector<ScreenMode>& modes) {
  QStringList list;
  for (const ScreenMode& mode : modes) list << mode.text;
  return list;
}

// The index settings are kept within 0-9 when the file is read, but a list
// that is shorter must not be read past its end.
int ScreenModes::within(int index, const std::vector<ScreenMode>& modes) {
  // A stored index 7 with a five-entry list gives 0, and so does a negative index.
  return index >= 0 && index < int(modes.size()) ? index : 0;
}

const ScreenMode& ScreenModes::current() const {
  static const ScreenMode fallback{fallback_width, fallback_height, QString(), false};
  const auto& modes = fullscreen_ ? fullscreens_ : windows_;
  // An empty list gives the fallback 800 x 600 mode; otherwise the index is already in range
  // through within and select.
  return modes.empty() ? fallback : modes[current_index(fullscreen_)];
}
