// The main window. Stands in for the full window (menus, screens, geometry)
// with what the application object asks of it: building, taking its
// settings, showing itself and closing the configuration window with it.
#pragma once

#include <QMainWindow>

#include "frontend/host_windows.h"

class CGui;

class MGui : public QMainWindow, public HostWindows {
  Q_OBJECT

 public:
  explicit MGui(CGui* config_window);

  void build();
  void apply_settings();
  // Shows the window at its size.
  void init_geometry();

  // What the emulation host asks of the windows: this window's handle stands
  // in for the screens; the page calls go to the configuration window.
  VideoWindow main_window() override;
  VideoWindow screen_window() override;
  VideoWindow screen2_window() override;
  void refresh_input_page() override;
  void set_title(const QString& title) override;
  void set_slot_label(int, std::int64_t) override {}
  void change_slot(int) override {}
  void refresh_cheats_page() override;
  void enable_cheat_edits(bool enabled) override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  CGui* config_window;
};
