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
  // Shows the window on one page: 0 input, 1 cheats, 2 paths, 3 video,
  // 4 audio, 5 options.
  void open_page(int page);
  // The input page shows a newly captured binding.
  void refresh_input_page();

 private:
  [[maybe_unused]] MGui* main_window;
};
