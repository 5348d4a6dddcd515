// The cartridge's battery RAM and its ".srm" file. The player's save must
// never be lost: RAM the game changed is written at every stop (an erased
// save too, when a file holds the old one), atomically, and a failed write
// is reported; a file that is there but could not be read is reported at the
// start and never written over.
#include "frontend/emulation/emu_host.h"

#include <QFileInfo>
#include <algorithm>

#include "core/codes.h"
#include "core/emulator.h"
#include "frontend/files/system_folder.h"
#include "frontend/support/user_file.h"

QString EmuHost::sram_path(const QString& base_name) const {
  return system_folder(current_system.key, QStringLiteral("sram")) + QLatin1Char('/') + base_name +
         QStringLiteral(".srm");
}

void EmuHost::load_sram() {
  std::uint8_t* ram = Emulator::memory_data(MemoryKind::CartRam);
  const std::uint32_t ram_size = Emulator::memory_size(MemoryKind::CartRam);
  sram_at_start.clear();
  sram_read_path = sram_path(rom_file.base_name());
  sram_kept = false;
  if (!ram) return;
  RomFile file;
  file.set_path(sram_read_path);
  file.load();
  if (file.status() == RomFile::Ok && file.data()) {
    std::copy_n(file.data(), std::min(file.size(), ram_size), ram);
  } else if (holds_unread_file(sram_read_path)) {
    sram_kept = true;
    warn_about_file(QStringLiteral("sram_unreadable"), sram_read_path, file.error());
  }
  sram_at_start.assign(ram, ram + ram_size);
}

void EmuHost::save_sram() {
  const std::uint8_t* ram = Emulator::memory_data(MemoryKind::CartRam);
  const std::uint32_t ram_size = Emulator::memory_size(MemoryKind::CartRam);
  if (!ram || ram_size == 0) return;
  const QString path = sram_path(rom_file.base_name());
  const bool unchanged = path == sram_read_path && sram_at_start.size() == ram_size &&
                         std::equal(ram, ram + ram_size, sram_at_start.begin());
  if (unchanged || (sram_kept && path == sram_read_path)) return;
  const bool blank = std::all_of(ram, ram + ram_size, [](std::uint8_t b) { return b == 0; });
  if (blank && !QFileInfo::exists(path)) return;
  RomFile file;
  file.set_path(path);
  if (file.write(ram, ram_size)) {
    sram_at_start.assign(ram, ram + ram_size);
    sram_read_path = path;
    return;
  }
  warn_about_file(QStringLiteral("sram_save"), path, file.error());
}
