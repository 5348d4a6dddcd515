// The main window: the menus through which the player loads cartridges,
// handles the ten state slots, picks sizes, filters, speed, sound and the
// link, and the one or two screens the picture is drawn on. Every slot that
// touches emulation goes to the host; settings live in the registry until
// the program ends.
#pragma once

#include <QMainWindow>
#include <QMargins>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "frontend/config_window/cgui.h"
#include "frontend/emulation/host_windows.h"
#include "frontend/main_window/canvas.h"
#include "frontend/settings/setting_names.h"
#include "frontend/support/screen_saver.h"

class CGui;
class Language;
class MainWindowHost;
class QAction;
class QHBoxLayout;
class QMenu;
class ScreenModes;

class MGui : public QMainWindow, public CanvasOwner, public HostWindows {
  Q_OBJECT

 public:
  static constexpr int slot_count = 10;
  static inline const QString title = QStringLiteral("Vantrel 1.0.3");

  // The host is the program's emulation host unless one is given.
  explicit MGui(CGui* config_window, MainWindowHost* host = nullptr);
  ~MGui() override;

  void build();
  // Check states from the settings; after the host has made its drivers.
  void apply_settings();
  void retranslate();
  // Shows the window and sizes it, frame included (asked of the window
  // manager beforehand), which makes the host create the screens' devices
  // in device pixels; last at start-up.
  void init_geometry();

  void set_title(const QString& text) override;
  void set_slot_label(int slot, std::int64_t stamp) override;
  void set_slot_unreadable(int slot) override;
  void set_slot_foreign(int slot, bool other_console) override;
  VideoWindow main_window() override;
  VideoWindow screen_window() override;
  VideoWindow screen2_window() override;
  void refresh_input_page() override;
  void refresh_cheats_page() override;
  void enable_cheat_edits(bool enabled) override;
  bool is_fullscreen() const override;
  bool cart_running() const;
  // Whether the main loop runs frames: a cartridge runs and the window is
  // active and not minimised. Otherwise a running game waits.
  bool frames_run() const;
  void pause_audio() override;
  void resume_audio() override;
  void relayout() override;
  void screen_exposed() override;

  void enable_cart_actions(bool running);
  // The geometry step: sizes the window (or makes it fullscreen) and has the
  // host create the devices again for the screens.
  void apply_geometry(bool leaving_fullscreen, bool keep_position);

  void check_region(int index);
  void check_window_size(int index);
  void check_fullscreen_size(int index);
  void check_speed(int index);
  void check_sw_filter(int index);
  void check_hw_filter(int index);

 public slots:
  void load(const QString& ident);
  void unload_cart();
  void load_state();
  void save_state();
  void change_slot(int pos) override;
  void change_slot_up();
  void change_slot_down();
  void power();
  void reset();
  void set_region(int pos);
  void set_vsync();
  void set_aspect_correct();
  void show_fps();
  void audio_active();
  void about();
  void openCfgWindow(CGui::Panel panel);
  void set_change_win_res(int pos);
  void set_change_full_res(int pos);
  void toggle_fullscreen();
  void load_recent(const QString& recent);
  void recent_lock();
  void recent_clear();
  void set_speed(int pos);
  void set_sw_filter(int pos);
  void set_hw_filter(int pos);
  void gear2gear();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  // A language change re-translates the window.
  void changeEvent(QEvent* event) override;

 private:
  struct Entry;  // a keyed action or submenu and its language key

  void build_central_widget();
  void build_menus();
  void build_load_menu();
  void build_recent_menu();
  void build_screen_menus();
  void build_speed_menu();
  void build_region_menu();
  void build_slot_menu();
  void build_filter_menus();
  void build_shortcuts();

  QAction* add_action(QMenu* menu, const char* key, const char* icon);
  QMenu* add_submenu(QMenu* menu, const char* key, const char* icon);
  // One checkable action per label, each calling `pick` with its index.
  template <typename Pick>
  void add_group(QMenu* menu, std::vector<QAction*>& group, const QStringList& labels, Pick pick);
  static void check_group(const std::vector<QAction*>& group, int index);
  static void set_checked(QAction* action, bool on);
  static void set_action_icon(QAction* action, const QString& path);
  static void set_menu_icon(QMenu* menu, const QString& path);
  void toggle_setting(SettingName name, QAction* action);
  QString translate(const char* key) const;
  QString open_rom_dialog(const QString& filter_start, const QString& folder);
  void cart_started();
  // Screens black, sound stopped, cartridge actions off, the product title.
  void show_no_cartridge();
  // Fullscreen only while a cartridge runs outside the link.
  bool fullscreen_allowed() const;
  void switch_fullscreen();
  void follow_window_state();

  QHBoxLayout* layout_ = nullptr;
  Canvas* screen1_ = nullptr;
  Canvas* screen2_ = nullptr;
  QWidget* central_ = nullptr;
  Language* language_;
  std::unique_ptr<ScreenModes> modes_;
  CGui* config_window_;
  MainWindowHost* host_;
  int menu_height_ = 0;
  QMargins frame_;  // the window manager's frame around the window
  Qt::WindowFlags own_flags_;
  ScreenSaverHold screen_saver_;

  std::vector<Entry> entries_;  // every keyed text, in retranslation order
  QMenu* file_menu_ = nullptr;
  std::vector<QAction*> load_actions_;
  QAction* unload_ = nullptr;
  QAction* load_state_ = nullptr;
  QAction* save_state_ = nullptr;
  QMenu* slot_menu_ = nullptr;
  std::vector<QAction*> slots_;
  QAction* power_ = nullptr;
  QAction* reset_ = nullptr;
  QAction* cheats_ = nullptr;
  QMenu* recent_menu_ = nullptr;
  std::vector<QAction*> recent_entries_;
  QAction* recent_lock_ = nullptr;
  QAction* recent_clear_ = nullptr;
  QMenu* video_menu_ = nullptr;
  QMenu* window_menu_ = nullptr;
  std::vector<QAction*> window_sizes_;
  QMenu* fullscreen_menu_ = nullptr;
  std::vector<QAction*> fullscreen_sizes_;
  QAction* fullscreen_switch_ = nullptr;
  QMenu* region_menu_ = nullptr;
  std::vector<QAction*> regions_;
  QMenu* filter_menu_ = nullptr;
  std::vector<QAction*> hw_filters_;
  std::vector<QAction*> sw_filters_;
  QAction* vsync_ = nullptr;
  QAction* aspect_ = nullptr;
  QMenu* config_menu_ = nullptr;
  QMenu* speed_menu_ = nullptr;
  std::vector<QAction*> speeds_;
  QAction* show_fps_ = nullptr;
  QAction* audio_active_ = nullptr;
  QAction* link_ = nullptr;
  QMenu* help_menu_ = nullptr;

  friend class MGuiProbe;  // tests look at the actions
};
