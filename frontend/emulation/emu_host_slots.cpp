// The ten save-state slots of the running cartridge. Linked Game Gears have
// no state of their own here, so every slot operation leaves them alone
// (and F5 or F8 says so).
#include "frontend/emulation/emu_host.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

#include "core/emulator.h"
#include "frontend/emulation/host_windows.h"
#include "frontend/files/state_files.h"
#include "frontend/settings/gear_to_gear.h"
#include "frontend/settings/settings.h"
#include "frontend/support/language.h"
#include "frontend/support/user_file.h"

namespace {

int current_slot() { return Settings::get_int(setting::save_slot); }

// The screen has room for a reason's last part only: the system's word for
// what went wrong, without the step and the path before it. A folder in the
// slot's place is said as loading says it, whichever way it was met.
QString cause(const QString& reason) {
  const QString last = reason.section(QStringLiteral(": "), -1);
  if (last == QString::fromLocal8Bit(std::strerror(EISDIR))) return QStringLiteral("the path is a folder");
  return last;
}

// A state the core refuses, in the words of its reason.
QString refusal_key(int fit) {
  switch (fit) {
    case StateFit::OtherCartridge: return QStringLiteral("state_other_game");
    case StateFit::OtherConsole: return QStringLiteral("state_other_console");
    case StateFit::CutShort: return QStringLiteral("state_damaged");
    default: return QStringLiteral("state_incompatible");
  }
}

bool of_another_game(int fit) { return fit == StateFit::OtherCartridge || fit == StateFit::OtherConsole; }

}  // namespace

void EmuHost::scan_state_slots() {
  if (gear_to_gear_on()) return;
  StateFiles& files = StateFiles::instance();
  std::int64_t stamps[StateFiles::slot_count] = {};
  for (int slot = 0; slot < StateFiles::slot_count; ++slot) {
    const std::uint8_t* image = files.load(rom_file.base_name(), current_system.key, slot);
    // Another game's state is none of this game's slots to choose.
    const int fit = image ? Emulator::classify_state(image, files.size()) : StateFit::NoStates;
    stamps[slot] = image && !of_another_game(fit) ? Emulator::state_time(image, files.size()) : 0;
    if (!image && holds_data(StateFiles::slot_path(rom_file.base_name(), current_system.key, slot)))
      windows->set_slot_unreadable(slot);
    else if (of_another_game(fit))
      windows->set_slot_foreign(slot, fit == StateFit::OtherConsole);
    else
      windows->set_slot_label(slot, stamps[slot]);
  }
  files.clear();
  const int newest = StateFiles::newest_slot(stamps);
  if (newest >= 0) windows->change_slot(newest);
}

// The state operations need a cartridge: without one a state of nothing
// would be written under an empty name. A file that could not be written
// says why.
void EmuHost::save_state() {
  if (!running) return;
  if (gear_to_gear_on()) {
    show_message(QStringLiteral("state_linked"), true);
    return;
  }
  const int slot = current_slot();
  std::vector<std::uint8_t> image(Emulator::state_capacity());
  StateFiles& files = StateFiles::instance();
  std::uint32_t length = 0;
  const int taken = Emulator::save_state(image.data(), std::uint32_t(image.size()), length);
  // The state carries the battery RAM: it is no more readable than the
  // battery file.
  const bool saved = taken == StateSave::Saved && files.save(rom_file.base_name(), current_system.key, slot,
                                                             image.data(), length, battery_save.widest_copy_mode());
  QString reason;
  if (taken == StateSave::NoSavePoint)
    reason = Language::instance()->translate(QStringLiteral("state_halted"));
  else if (taken == StateSave::Saved && !saved)
    reason = cause(files.error());
  files.clear();
  if (!saved) {
    show_message(QStringLiteral("state_error_save"), slot + 1, true, reason);
    return;
  }
  windows->set_slot_label(slot, std::int64_t(std::time(nullptr)));
  show_message(QStringLiteral("state_saved"), slot + 1, false);
}

void EmuHost::load_state() {
  if (!running) return;
  if (gear_to_gear_on()) {
    show_message(QStringLiteral("state_linked"), true);
    return;
  }
  const int slot = current_slot();
  StateFiles& files = StateFiles::instance();
  const std::uint8_t* image = files.load(rom_file.base_name(), current_system.key, slot);
  if (!image) {
    // A slot that holds something it could not read is no empty slot.
    if (holds_data(StateFiles::slot_path(rom_file.base_name(), current_system.key, slot)))
      show_message(QStringLiteral("state_unreadable"), slot + 1, true, cause(files.error()));
    else
      show_message(QStringLiteral("state_error_load"), slot + 1, true);
    return;
  }
  const int fit = Emulator::classify_state(image, files.size());
  const bool loaded = Emulator::load_state(image, files.size());
  files.clear();
  if (loaded)
    show_message(QStringLiteral("state_loaded"), slot + 1, false);
  else
    show_message(refusal_key(fit), slot + 1, true);
}

void EmuHost::show_slot_changed(int slot) {
  if (running) show_message(QStringLiteral("slot_changed"), slot + 1, false);
}
