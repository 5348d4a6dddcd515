// The main window's menu and shortcut slots.
#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

#include "frontend/config_window/cgui.h"
#include "frontend/files/system_list.h"
#include "frontend/main_window/main_window_host.h"
#include "frontend/main_window/mgui.h"
#include "frontend/main_window/mgui_entry.h"
#include "frontend/main_window/screen_modes.h"
#include "frontend/settings/settings.h"
#include "frontend/support/base_path.h"
#include "frontend/support/language.h"
#include "frontend/support/window_dialogs.h"

bool MGui::cart_running() const { return host_->running(); }
bool MGui::frames_run() const { return cart_running() && isActiveWindow() && !isMinimized(); }
void MGui::pause_audio() { host_->stop_audio(); }
void MGui::resume_audio() { host_->play_audio(); }

void MGui::load(const QString& ident) {
  const SystemInfo system = find_system(ident);
  const QString folder = Settings::find(ident + QStringLiteral("_path_rom"))->text_value;
  pause_audio();
  const QString path = open_rom_dialog(system.filter, folder);
  if (path.isEmpty()) {
    resume_audio();
    activateWindow();
    return;
  }
  if (!host_->load_cart(path, system)) {
    show_no_cartridge();
    return;
  }
  cart_started();
  activateWindow();
  build_recent_menu();
  retranslate();
}

QString MGui::open_rom_dialog(const QString& filter_start, const QString& folder) {
  const QString filter = filter_start + QStringLiteral("*.zip *.rar *.gz *.7z *.bz2 *.tar.gz *.tar.bz2 *.tgz *.tar") +
                         QStringLiteral(")\n") + QStringLiteral("All files (*)");
  return window_dialogs::open_file(this, QStringLiteral("Load Rom"), folder.isEmpty() ? base_path : folder, filter);
}

void MGui::cart_started() {
  host_->clear_audio();
  host_->clear_video();
  resume_audio();
  enable_cart_actions(true);
}

void MGui::unload_cart() {
  host_->unload();
  show_no_cartridge();
}

// A failed load has stopped the game that ran before it, so the window
// shows no cartridge then too.
void MGui::show_no_cartridge() {
  host_->clear_video();
  host_->clear_audio();
  pause_audio();
  enable_cart_actions(false);
  setWindowTitle(title);
}

void MGui::load_state() {
  if (cart_running()) host_->load_state();
}

void MGui::save_state() {
  if (cart_running()) host_->save_state();
}

// Only the ten slots there are; a slot number from elsewhere is ignored.
void MGui::change_slot(int pos) {
  if (pos < 0 || pos >= slot_count) return;
  check_group(slots_, pos);
  host_->show_slot_changed(pos);
  Settings::set_int(setting::save_slot, pos);
}

void MGui::change_slot_up() { change_slot((Settings::get_int(setting::save_slot) + 1) % slot_count); }

void MGui::change_slot_down() { change_slot((Settings::get_int(setting::save_slot) + slot_count - 1) % slot_count); }

void MGui::power() { host_->power(); }
void MGui::reset() { host_->reset(); }

void MGui::set_region(int pos) {
  check_region(pos);
  Settings::set_int(setting::video_region, pos);
}

void MGui::set_vsync() {
  toggle_setting(setting::video_vsync, vsync_);
  apply_geometry(false, false);
}

void MGui::set_aspect_correct() {
  toggle_setting(setting::video_aspect_correct, aspect_);
  apply_geometry(false, false);
}

void MGui::show_fps() {
  toggle_setting(setting::show_fps, show_fps_);
  host_->set_show_fps(Settings::get_bool(setting::show_fps));
}

void MGui::audio_active() {
  toggle_setting(setting::audio_active, audio_active_);
  host_->set_audio_active(Settings::get_bool(setting::audio_active));
}

void MGui::about() { window_dialogs::about(translate("about_desc")); }

void MGui::refresh_input_page() {
  if (config_window_) config_window_->refresh_input_page();
}

void MGui::refresh_cheats_page() {
  if (config_window_) config_window_->refresh_cheats_page();
}

void MGui::enable_cheat_edits(bool enabled) {
  if (config_window_) config_window_->enable_cheat_edits(enabled);
}

void MGui::openCfgWindow(CGui::Panel panel) {
  if (config_window_) config_window_->open_page(panel);
}

void MGui::set_change_win_res(int pos) {
  check_window_size(pos);
  modes_->select(pos, false);
  apply_geometry(false, false);
}

// The size counts at the next switch to fullscreen (or the next geometry
// step while in fullscreen).
void MGui::set_change_full_res(int pos) {
  check_fullscreen_size(pos);
  modes_->select(pos, true);
}

void MGui::toggle_fullscreen() {
  const bool was_fullscreen = modes_->is_fullscreen();
  // Escape first gives a captured mouse back.
  if (!was_fullscreen && host_->mouse_captured()) {
    host_->release_mouse();
    return;
  }
  if (!fullscreen_allowed()) return;
  switch_fullscreen();
}

bool MGui::fullscreen_allowed() const { return cart_running() && Settings::get_int(setting::gg_gear_to_gear) == 0; }

void MGui::switch_fullscreen() {
  const bool was_fullscreen = modes_->is_fullscreen();
  modes_->toggle_fullscreen();
  apply_geometry(was_fullscreen, false);
  host_->create_input();
}

// The desktop can change the window's state itself: its fullscreen key (or
// any program's fullscreen request) and a maximise button the window
// manager draws whatever the window's flags say. Fullscreen is then what
// Alt+Return does, where that switches, and is taken back where not;
// leaving it is always the switch back. A maximised window would show the
// mode's picture in a corner of a larger window: that is always taken back.
void MGui::follow_window_state() {
  if (!modes_) return;
  const Qt::WindowStates state = windowState();
  if (state & Qt::WindowMaximized) {
    setWindowState(state & ~Qt::WindowMaximized);
    return;
  }
  const bool asked = state & Qt::WindowFullScreen;
  if (asked == modes_->is_fullscreen()) return;
  if (modes_->is_fullscreen() || fullscreen_allowed())
    switch_fullscreen();
  else
    setWindowState(state & ~Qt::WindowFullScreen);
}

void MGui::set_speed(int pos) {
  check_speed(pos);
  Settings::set_int(setting::speed_select, pos);
  host_->apply_audio_rate();
}

void MGui::set_sw_filter(int pos) {
  check_sw_filter(pos);
  Settings::set_int(setting::video_filter_sw, pos);
  host_->apply_sw_filter();
}

void MGui::set_hw_filter(int pos) {
  check_hw_filter(pos);
  Settings::set_int(setting::video_filter_hw, pos);
  host_->apply_hw_filter();
}

void MGui::gear2gear() {
  const int on = Settings::get_int(setting::gg_gear_to_gear) == 0 ? 1 : 0;
  Settings::set_int(setting::gg_gear_to_gear, on);
  set_checked(link_, on == 1);
  apply_geometry(false, false);
}

void MGui::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) host_->capture_mouse();
}

void MGui::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange && !entries_.empty()) retranslate();
  QMainWindow::changeEvent(event);
  // After the event: the geometry step changes the state itself.
  if (event->type() == QEvent::WindowStateChange) QTimer::singleShot(0, this, &MGui::follow_window_state);
}

void MGui::closeEvent(QCloseEvent* event) {
  if (config_window_) config_window_->close();
  event->accept();
}
