// The main window. Stands in for the full window (menus, screens, geometry)
// with what the application object asks of it: building, taking its
// settings, showing itself and closing the configuration window with it.
#pragma once

#include <QMainWindow>

class CGui;

class MGui : public QMainWindow {
  Q_OBJECT

 public:
  explicit MGui(CGui* config_window);

  void build();
  void apply_settings();
  // Shows the window at its size.
  void init_geometry();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  CGui* config_window;
};
