// The window and fullscreen sizes the Video menu offers, read once from the
// mode-text settings, and which of them is in use. The program always starts
// in a window; fullscreen is a flag flipped by the main window.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

struct ScreenMode {
  int width = 0;
  int height = 0;
  QString text;  // the setting's text, the menu label
  bool fullscreen = false;
};

class ScreenModes {
 public:
  // A text without a number gives these.
  static constexpr int fallback_width = 800;
  static constexpr int fallback_height = 600;

  // Reads the current indexes and both lists from the settings.
  ScreenModes();

  // The first two numbers of 3 or 4 digits (not starting with 0) in the text
  // are width and height; the missing ones keep the fallback size.
  static ScreenMode parse_mode(const QString& text, bool windowed);

  bool is_fullscreen() const { return fullscreen_; }
  void toggle_fullscreen() { fullscreen_ = !fullscreen_; }

  int current_index(bool fullscreen) const { return fullscreen ? fullscreen_index_ : window_index_; }
  int window_count() const { return int(windows_.size()); }
  int fullscreen_count() const { return int(fullscreens_.size()); }
  // Stores the index and writes it to its setting; an index outside the list
  // is ignored, so the current mode always names an entry.
  void select(int index, bool fullscreen);

  QStringList window_texts() const { return texts(windows_); }
  QStringList fullscreen_texts() const { return texts(fullscreens_); }

  // Of the current fullscreen mode while in fullscreen, else of the current
  // window mode.
  int current_width() const { return current().width; }
  int current_height() const { return current().height; }

 private:
  static std::vector<ScreenMode> read_list(const QString& part, bool windowed);
  static QStringList texts(const std::vector<ScreenMode>& modes);
  static int within(int index, const std::vector<ScreenMode>& modes);
  const ScreenMode& current() const;

  std::vector<ScreenMode> windows_;
  std::vector<ScreenMode> fullscreens_;
  bool fullscreen_ = false;
  int window_index_ = 0;
  int fullscreen_index_ = 0;
};
