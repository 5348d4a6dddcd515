/*
 * Counts the frames, idle ticks and unloads asked of it. The newest host is EmuHost::instance, and
 * only its own destructor clears it.
 */
#include "frontend/emu_host.h"

EmuHost* EmuHost::instance = nullptr;

EmuHost::EmuHost(MGui* main, CGui* config) : main_window(main), config_window(config) {
  instance = this;
}

EmuHost::~EmuHost() {
  if (instance == this) instance = nullptr;
}

void EmuHost::init() {}

void EmuHost::run_frame() { ++frames; }

void EmuHost::idle_input() { ++idle_ticks; }

void EmuHost::unload() {
  ++unloads;
  running = false;
}
