// The configuration window: a fixed-width list of six pages on the left and
// the chosen page on the right. The main window opens it on a page, the
// emulation host refreshes its input and cheats pages through it, and a
// language change re-translates every window through it. Escape and Ctrl+W
// close it.
#pragma once

#include <QWidget>
#include <array>

class AudioGui;
class CheatsGui;
class InputGui;
class Language;
class OptionsGui;
class PathsGui;
class QHBoxLayout;
class QListWidget;
class QListWidgetItem;
class QStackedLayout;
class VideoGui;

class CGui : public QWidget {
  Q_OBJECT

 public:
  // Panel numbers of `open_page`; each is also the page's row in the list.
  enum Panel : int { Input = 0, Cheats = 1, Paths = 2, Video = 3, Audio = 4, Options = 5 };
  static constexpr int panel_count = 6;

  // `main_window` is re-translated with every page at a language change.
  explicit CGui(QWidget* main_window);

  void build();
  // The stored values onto the pages that show them only once the host's
  // drivers exist.
  void load_pages();
  // Shows the window on `panel` (any other number keeps the page shown
  // last) and brings it to the front; a window that opens is placed wholly
  // inside the work area of the main window's screen.
  void open_page(int panel);
  void retranslate();
  // After a language change: this window, the main window, then every page.
  void retranslate_all();

  void refresh_input_page();
  void refresh_cheats_page();
  void enable_cheat_edits(bool on);

  QListWidget* page_list() const { return list; }
  // The widget shown now.
  QWidget* current_page() const;

 private slots:
  void slot_list_update();

 private:
  void build_page_list();
  // Escape and Ctrl+W close the window.
  void build_close_keys();
  void place();
  QSize first_size(const QSize& room) const;
  void create_pages();

  QWidget* main_window;
  Language* language;
  QHBoxLayout* layout = nullptr;
  QListWidget* list = nullptr;
  std::array<QListWidgetItem*, panel_count> items{};
  QWidget* page_area = nullptr;
  QStackedLayout* stack = nullptr;
  PathsGui* paths = nullptr;
  VideoGui* video = nullptr;
  AudioGui* audio = nullptr;
  InputGui* input = nullptr;
  CheatsGui* cheats = nullptr;
  OptionsGui* options = nullptr;
};
