// The running cartridge's cheat list: read from its ".cht" file before the
// cartridge starts (so its codes are in the core's table for the first
// frame), written back when it stops, and kept on the cheats page.
#include "frontend/emulation/emu_host.h"

#include "core/emulator.h"
#include "frontend/cheats/cheat_host.h"
#include "frontend/cheats/cheat_list.h"
#include "frontend/emulation/host_windows.h"

namespace {

// The cheat list's way into the core's table, through the one host.
class CoreCheats final : public CheatHost {
 public:
  void clear_cheats() override { EmuHost::instance->clear_cheats(); }
  bool add_cheat(const char* code) override { return EmuHost::instance->add_cheat(code); }
};

CoreCheats core_cheats;

}  // namespace

void EmuHost::load_cheats() {
  CheatList& list = CheatList::instance();
  list.set_host(&core_cheats);
  list.load(rom_file.base_name(), current_system.key);
  windows->refresh_cheats_page();
  windows->enable_cheat_edits(true);
}

void EmuHost::save_cheats() {
  CheatList::instance().save(rom_file.base_name(), current_system.key);
  windows->refresh_cheats_page();
  windows->enable_cheat_edits(false);
}

bool EmuHost::add_cheat(const char* code) { return Emulator::add_cheat(code); }

void EmuHost::clear_cheats() { Emulator::clear_cheats(); }
