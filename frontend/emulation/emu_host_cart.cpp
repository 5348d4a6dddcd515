// Starting and stopping a cartridge: the ROM file, each system's load into
// the core, its BIOS image, its battery save, and the recent list.
#include "frontend/emulation/emu_host.h"

#include "core/codes.h"
#include "core/emulator.h"
#include "frontend/cheats/cheat_list.h"
#include "frontend/emulation/host_windows.h"
#include "frontend/files/recent_list.h"
#include "frontend/settings/gear_to_gear.h"
#include "frontend/settings/settings.h"
#include "frontend/support/language.h"
#include "frontend/support/msg_box.h"

namespace {

// The box's text for a file that could not be read: which file, and why.
QString load_error_text(const RomFile& file) {
  return Language::instance()->translate(QStringLiteral("load_error")) + QStringLiteral(":\n") + file.path() +
         QLatin1Char('\n') + file.error();
}

// Hands the BIOS image at `path` to the core; an empty path means none is
// wanted. An unreadable file warns and the cartridge starts without it.
void load_bios(RomFile& bios, const QString& path) {
  if (path.isEmpty()) return;
  bios.clear();
  bios.set_path(path);
  bios.load();
  if (bios.status() == RomFile::Ok && bios.data()) {
    Emulator::load_bios(bios.data(), bios.size());
    return;
  }
  // Which file, why, and that it is the BIOS the game now goes without: the
  // path alone does not say that this is not the cartridge.
  MsgBox::warning(
      load_error_text(bios) + QLatin1Char('\n') + Language::instance()->translate(QStringLiteral("bios_not_loaded")),
      QStringLiteral("bios error"));
  bios.clear();
}

}  // namespace

bool EmuHost::load_cart(const QString& path, const SystemInfo& system) {
  if (running) unload();
  rom_file.clear();
  rom_file.set_path(path);
  rom_file.load();
  rom_file.pad_to_256();
  if (rom_file.status() != RomFile::Ok || !rom_file.data()) {
    const QString text = load_error_text(rom_file);
    rom_file.clear();
    MsgBox::error(text, QString());
    return false;
  }
  windows->set_title(rom_file.base_name());
  current_system = system;
  Emulator::set_region(Settings::get_int(setting::video_region));
  load_cheats();
  switch (current_system.id) {
    case SystemType::Sms: load_master_system(); break;
    case SystemType::GameGear: load_game_gear(); break;
    case SystemType::Sg1000: load_sg1000(); break;
    default: break;
  }
  apply_fm_rate(Emulator::region());

  RecentList recent;
  if (recent.add(RecentList::make_entry(current_system.key, path))) recent.store();

  Emulator::power();
  scan_state_slots();
  running = true;
  return true;
}

void EmuHost::load_master_system() {
  Emulator::set_fm(Settings::get_bool(setting::sms_use_fm));
  Emulator::set_disable_3d(Settings::get_bool(setting::sms_disable_3d));
  Emulator::load_sms(rom_file.data(), rom_file.size());
  Emulator::set_sms_revision(std::uint32_t(Settings::get_int(setting::sms_revision)));
  // Japan's BIOS differs from the one every other region shares.
  const bool japanese = Emulator::region() == Region::Japan;
  load_sram();
  if (Settings::get_bool(setting::sms_use_bios)) {
    const SettingName bios = japanese ? setting::sms_path_jp_bios : setting::sms_path_us_bios;
    load_bios(bios_file, Settings::get_string(bios));
  }
}

void EmuHost::load_game_gear() {
  int mode = LoadMode::Normal;
  if (rom_file.extension() == QLatin1String("sms"))
    mode = LoadMode::SmsMode;
  else if (gear_to_gear_on())
    mode = LoadMode::Link;
  Emulator::load_gg(rom_file.data(), rom_file.size(), mode);
  load_sram();
  if (Settings::get_bool(setting::gg_use_bios)) load_bios(bios_file, Settings::get_string(setting::gg_path_jp_bios));
}

void EmuHost::load_sg1000() {
  Emulator::load_sg1000(rom_file.data(), rom_file.size());
  load_sram();
}

// Not running from the first step: the stop's write is the last word on the
// save, and tells its failure whatever the writes while the game ran told;
// an end from inside the event loop during the stop (a box of it open)
// finds the files written already.
void EmuHost::unload() {
  running = false;
  battery_save.stop();
  save_cheats();
  rom_file.clear();
  bios_file.clear();
  Emulator::unload();
  Emulator::clear_cheats();
}

void EmuHost::save_at_exit() {
  if (!running) return;
  running = false;
  battery_save.stop();
  CheatList::instance().save(rom_file.base_name(), current_system.key);
}

void EmuHost::load_sram() {
  battery_save.start(current_system.key, rom_file.base_name(), Emulator::memory_data(MemoryKind::CartRam),
                     Emulator::memory_size(MemoryKind::CartRam));
}

void EmuHost::save_sram_when_due() {
  if (running) battery_save.write_when_due(drivers.clock());
}
