// The main window's texts, check states and enable rules.
#include <QAction>
#include <QMenu>

#include "frontend/files/system_list.h"
#include "frontend/main_window/mgui.h"
#include "frontend/main_window/mgui_entry.h"
#include "frontend/main_window/screen_modes.h"
#include "frontend/main_window/slot_label.h"
#include "frontend/settings/settings.h"
#include "frontend/support/language.h"

namespace {

// Only the value 1 counts as linked; any other stored value leaves the gear-to-gear link off.
bool link_on() { return Settings::get_int(setting::gg_gear_to_gear) == 1; }

}  // namespace

void MGui::retranslate() {
  // Load actions are paired with systems by index, so the loop stops at the shorter of the two
  // lists and any extra actions keep their old text.
  const std::vector<SystemInfo> systems = system_list();
  for (size_t i = 0; i < load_actions_.size() && i < systems.size(); ++i)
    load_actions_[i]->setText(translate("load") + QLatin1Char(' ') + systems[i].name);
  // An entry may carry an action, a menu, or both, and each one present gets the same translated
  // text.
  for (const Entry& entry : entries_) {
    const QString text = language_->translate(entry.key);
    if (entry.action) entry.action->setText(text);
    if (entry.menu) entry.menu->setTitle(text);
  }
  fullscreen_switch_->setText(translate("fullscreen") + QStringLiteral(" (Alt+Enter)"));
  recent_lock_->setText(translate("lock"));
  recent_clear_->setText(translate("clear"));
}

void MGui::apply_settings() {
  // Each pair ties a checkable action to the boolean setting it mirrors.
  const std::pair<QAction*, SettingName> toggles[] = {
      {show_fps_, setting::show_fps}, {recent_lock_, setting::recent_lock},     {audio_active_, setting::audio_active},
      {vsync_, setting::video_vsync}, {aspect_, setting::video_aspect_correct},
  };
  for (const auto& [action, name] : toggles) set_checked(action, Settings::get_bool(name));
  change_slot(Settings::get_int(setting::save_slot));
  check_region(Settings::get_int(setting::video_region));
  // The size indexes come from modes_ rather than the settings, because ScreenModes has already
  // set a stored index past the end of its list to 0.
  check_window_size(modes_->current_index(false));
  check_fullscreen_size(modes_->current_index(true));
  check_speed(Settings::get_int(setting::speed_select));
  check_sw_filter(Settings::get_int(setting::video_filter_sw));
  check_hw_filter(Settings::get_int(setting::video_filter_hw));
}

void MGui::set_title(const QString& text) { setWindowTitle(text); }

void MGui::set_slot_label(int slot, std::int64_t stamp) {
  if (slot >= 0 && slot < int(slots_.size())) slots_[size_t(slot)]->setText(slot_label(slot, stamp));
}

void MGui::set_slot_unreadable(int slot) {
  if (slot >= 0 && slot < int(slots_.size()))
    slots_[size_t(slot)]->setText(worded_slot_label(slot, translate("slot_unreadable")));
}

void MGui::set_slot_foreign(int slot, bool other_console) {
  if (slot >= 0 && slot < int(slots_.size()))
    slots_[size_t(slot)]->setText(
        worded_slot_label(slot, translate(other_console ? "slot_other_console" : "slot_other_game")));
}

void MGui::enable_cart_actions(bool running) {
  for (QAction* action : {unload_, power_, reset_, cheats_}) action->setEnabled(running);
  // Save states stay off while the gear-to-gear link is on, even with a cartridge running.
  const bool states = running && !link_on();
  load_state_->setEnabled(states);
  save_state_->setEnabled(states);
  slot_menu_->setEnabled(states);
  // Regions and the link can only be changed while no cartridge runs.
  for (QAction* action : regions_) action->setEnabled(!running);
  link_->setEnabled(!running);
  screen_saver_.set(running);
}

void MGui::set_checked(QAction* action, bool on) {
  // QAction ignores setChecked on an action that is not checkable, so the flag is set first for
  // actions built without it.
  action->setCheckable(true);
  action->setChecked(on);
}

void MGui::check_group(const std::vector<QAction*>& group, int index) {
  // Checks only the action at index and unchecks the rest, so -1 or an index past the end leaves
  // the whole group unchecked.
  for (size_t i = 0; i < group.size(); ++i) set_checked(group[i], int(i) == index);
}

void MGui::check_region(int index) { check_group(regions_, index); }
void MGui::check_window_size(int index) { check_group(window_sizes_, index); }
void MGui::check_fullscreen_size(int index) { check_group(fullscreen_sizes_, index); }
void MGui::check_speed(int index) { check_group(speeds_, index); }
void MGui::check_sw_filter(int index) { check_group(sw_filters_, index); }
void MGui::check_hw_filter(int index) { check_group(hw_filters_, index); }

// A boolean setting flipped and its action showing the new value.
void MGui::toggle_setting(SettingName name, QAction* action) {
  // The check mark is taken from the value read back from Settings, not from the action's own
  // state.
  Settings::toggle(name);
  set_checked(action, Settings::get_bool(name));
}
