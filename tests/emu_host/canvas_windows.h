// The emulation host's windows as a real one sees them: a top-level window
// owning the sound and input devices and one native screen inside it; the
// menus and pages it would update are not there.
#pragma once

#include <QWidget>

#include "frontend/host_windows.h"

class CanvasWindows final : public HostWindows {
 public:
  CanvasWindows(QWidget& top, QWidget& screen) : top(top), screen(screen) {}
  VideoWindow main_window() override { return top.winId(); }
  VideoWindow screen_window() override { return screen.winId(); }
  VideoWindow screen2_window() override { return 0; }
  void refresh_input_page() override {}
  void set_title(const QString&) override {}
  void set_slot_label(int, std::int64_t) override {}
  void change_slot(int) override {}
  void refresh_cheats_page() override {}
  void enable_cheat_edits(bool) override {}

 private:
  QWidget& top;
  QWidget& screen;
};
