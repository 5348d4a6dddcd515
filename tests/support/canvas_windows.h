// The windows of a host with no main window, for tests and tools: pictures
// go to one native widget, sound and input belong to its top-level window,
// and the page and menu calls go nowhere.
#pragma once

#include <QWidget>

#include "frontend/host_windows.h"

class CanvasWindows final : public HostWindows {
 public:
  CanvasWindows(QWidget& top, QWidget& canvas) : top(top), canvas(canvas) {}
  VideoWindow main_window() override { return top.winId(); }
  VideoWindow screen_window() override { return canvas.winId(); }
  VideoWindow screen2_window() override { return 0; }
  void refresh_input_page() override {}
  void set_title(const QString&) override {}
  void set_slot_label(int, std::int64_t) override {}
  void change_slot(int) override {}
  void refresh_cheats_page() override {}
  void enable_cheat_edits(bool) override {}

 private:
  QWidget& top;
  QWidget& canvas;
};
