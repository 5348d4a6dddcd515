// The cheat list wired to the console machine's real cheat table, as the
// emulation host wires it.
#pragma once

#include "core/emulator.h"
#include "frontend/cheats/cheat_host.h"

struct CoreCheatHost : CheatHost {
  void clear_cheats() override { Emulator::clear_cheats(); }
  bool add_cheat(const char* code) override { return Emulator::add_cheat(code); }
};
