// The windows of a host with no main window, for tests and tools: pictures
// go to one native widget, sound and input belong to its top-level window,
// and the page and menu calls go nowhere.
#pragma once

#include <QApplication>
#include <QWidget>

#include "core/vdp.h"
#include "frontend/emulation/host_windows.h"
#include "frontend/main_window/canvas.h"

class CanvasWindows final : public HostWindows {
 public:
  CanvasWindows(QWidget& top, QWidget& canvas) : top(top), canvas(canvas) {}
  VideoWindow main_window() override { return top.winId(); }
  VideoWindow screen_window() override { return canvas.winId(); }
  VideoWindow screen2_window() override { return 0; }
  void refresh_input_page() override {}
  void set_title(const QString&) override {}
  void set_slot_label(int, std::int64_t) override {}
  void set_slot_unreadable(int) override {}
  void set_slot_foreign(int, bool) override {}
  void change_slot(int) override {}
  void refresh_cheats_page() override {}
  void enable_cheat_edits(bool) override {}

 private:
  QWidget& top;
  QWidget& canvas;
};

// A shown top-level window `scale` times the size of a 262-line Master System
// frame (284 x 242), all of it one canvas, with the host's windows over them.
struct ScaledCanvas {
  static constexpr int frame_height = 242;

  ScaledCanvas(QApplication& app, int scale)
      : width(int(Vdp::frame_width) * scale), height(frame_height * scale), canvas(nullptr, &top) {
    top.resize(width, height);
    canvas.setGeometry(0, 0, width, height);
    top.show();
    for (int i = 0; i < 10; ++i) app.processEvents();
  }

  const int width, height;
  QWidget top;
  Canvas canvas;
  CanvasWindows windows{top, canvas};
};
