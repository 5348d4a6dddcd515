// The cartridge's battery RAM and its ".srm" file. The player's save must
// never be lost: RAM the game changed is written at every stop (an erased
// save too, when a file holds the old one), atomically, with the file's
// bytes beyond the RAM after it, and a failed write is reported; a file that
// is there but could not be read is reported at the start and never written
// over. The file is held while its game runs, so a second copy of the
// program on the same save folder is told, and neither reads nor writes it.
#include "frontend/emulation/emu_host.h"

#include <algorithm>

#include "core/codes.h"
#include "core/emulator.h"
#include "frontend/files/system_folder.h"
#include "frontend/support/user_file.h"

QString EmuHost::sram_path(const QString& base_name) const {
  return system_folder(current_system.key, QStringLiteral("sram")) + QLatin1Char('/') + base_name +
         QStringLiteral(".srm");
}

void EmuHost::read_sram(std::uint8_t* ram, std::uint32_t ram_size) {
  RomFile file;
  file.set_path(sram_read_path);
  file.load();
  if (file.status() == RomFile::Ok && file.data()) {
    const std::uint32_t used = std::min(file.size(), ram_size);
    std::copy_n(file.data(), used, ram);
    sram_tail.assign(file.data() + used, file.data() + file.size());
  } else if (holds_data(sram_read_path)) {
    sram_kept = true;
    warn_about_file(QStringLiteral("sram_unreadable"), sram_read_path, file.error());
  }
}

void EmuHost::load_sram() {
  std::uint8_t* ram = Emulator::memory_data(MemoryKind::CartRam);
  const std::uint32_t ram_size = Emulator::memory_size(MemoryKind::CartRam);
  sram_at_start.clear();
  sram_tail.clear();
  sram_read_path = sram_path(rom_file.base_name());
  sram_kept = false;
  if (!ram) return;
  const QString held_elsewhere = sram_lock.take(sram_read_path);
  sram_kept = !held_elsewhere.isEmpty();
  if (sram_kept) {
    warn_about_file(QStringLiteral("sram_in_use"), sram_read_path, held_elsewhere);
  } else {
    read_sram(ram, ram_size);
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
  if (blank && !holds_data(path)) return;
  std::vector<std::uint8_t> bytes(ram, ram + ram_size);
  if (path == sram_read_path) bytes.insert(bytes.end(), sram_tail.begin(), sram_tail.end());
  RomFile file;
  file.set_path(path);
  if (file.write(bytes.data(), std::uint32_t(bytes.size()))) {
    sram_at_start.assign(ram, ram + ram_size);
    if (path != sram_read_path) sram_tail.clear();  // the tail is the old file's
    sram_read_path = path;
    return;
  }
  warn_about_file(QStringLiteral("sram_save"), path, file.error());
}
