// What a tool that runs a cartridge through the emulation host sets up
// first: the cartridge's bytes, message boxes that go to standard error (no
// box may wait for a click), the settings and the language files beside the
// build.
#pragma once

#include <QCoreApplication>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/emulator.h"
#include "frontend/emulation/emu_host.h"
#include "frontend/settings/config_file.h"
#include "frontend/support/language.h"
#include "frontend/support/msg_box.h"

// Empty, with the reason on standard error, when the file cannot be read.
inline std::vector<std::uint8_t> read_cartridge(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> rom((std::istreambuf_iterator<char>(in)), {});
  if (rom.empty()) std::fprintf(stderr, "cannot read %s\n", path);
  return rom;
}

// Made once the application object exists; counts the boxes asked for.
struct ToolSetup {
  ToolSetup() {
    MsgBox::set_sink([this](MsgBox::Kind, const QString& title, const QString& text) {
      ++boxes;
      std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
    });
    ConfigFile::register_settings();
    language.set_path(QCoreApplication::applicationDirPath() + "/../../");
  }
  ToolSetup(const ToolSetup&) = delete;
  ToolSetup& operator=(const ToolSetup&) = delete;
  Language language;
  unsigned boxes = 0;
};

// Loads `rom` as a Master System cartridge into an initialised host, with or
// without the FM unit, powers it and restarts the sound.
inline void start_cartridge(EmuHost& host, std::vector<std::uint8_t>& rom, bool fm) {
  Emulator::set_fm(fm);
  Emulator::load_sms(rom.data(), static_cast<std::uint32_t>(rom.size()));
  host.apply_fm_rate(Emulator::region());
  host.power();
  host.set_running(true);
  host.clear_audio();
}
