// The configuration window. Stands in for the full window and its pages with
// what the application object asks of it.
#pragma once

#include <QWidget>

class MGui;

class CGui : public QWidget {
  Q_OBJECT

 public:
  explicit CGui(MGui* main_window);

  void build();
  void load_pages();

 private:
  [[maybe_unused]] MGui* main_window;
};
