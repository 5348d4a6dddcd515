// The cartridge's battery RAM and its ".srm" file. The player's save must
// never be lost: RAM the game changed is written while the game runs, once
// it has settled (SramWatch), and at every stop (an erased save too, when a
// file holds the old one), atomically, with the file's bytes beyond the RAM
// after it, and a failed write is reported; a file that is there but could
// not be read is reported and never written over. The file is held while
// its game runs, and written only under its hold, so a second copy of the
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

bool EmuHost::read_sram(const QString& path, std::uint8_t* ram, std::uint32_t ram_size, std::vector<std::uint8_t>& tail,
                        bool tell) {
  RomFile file;
  file.set_path(path);
  file.load();
  tail.clear();
  if (file.status() == RomFile::Ok && file.data()) {
    const std::uint32_t used = std::min(file.size(), ram_size);
    if (ram) std::copy_n(file.data(), used, ram);
    tail.assign(file.data() + used, file.data() + file.size());
    return true;
  }
  if (!holds_data(path)) return true;
  if (tell) warn_about_file(QStringLiteral("sram_unreadable"), path, file.error());
  return false;
}

void EmuHost::load_sram() {
  std::uint8_t* ram = Emulator::memory_data(MemoryKind::CartRam);
  const std::uint32_t ram_size = Emulator::memory_size(MemoryKind::CartRam);
  sram_watch.forget();
  sram_tail.clear();
  sram_read_path = sram_path(rom_file.base_name());
  sram_refused_path.clear();
  sram_kept = false;
  sram_warned = false;
  if (!ram) return;
  const QString held_elsewhere = sram_lock.take(sram_read_path);
  sram_kept = !held_elsewhere.isEmpty();
  if (sram_kept)
    warn_about_file(QStringLiteral("sram_in_use"), sram_read_path, held_elsewhere);
  else
    sram_kept = !read_sram(sram_read_path, ram, ram_size, sram_tail, true);
  sram_watch.written(ram, ram_size);
}

// The battery-save folder was changed while the game runs: the save goes to
// the new place only under the hold of the file there, with that file's
// bytes beyond the RAM. A place another copy holds, or whose file could not
// be read, is told once and left alone; the save stays where it was.
bool EmuHost::move_sram(const QString& path) {
  SaveLock hold;
  const QString held_elsewhere = hold.take(path);
  const bool told = path == sram_refused_path;
  sram_refused_path = path;
  if (!held_elsewhere.isEmpty()) {
    if (!told) warn_about_file(QStringLiteral("sram_in_use"), path, held_elsewhere);
    return false;
  }
  std::vector<std::uint8_t> tail;
  if (!read_sram(path, nullptr, Emulator::memory_size(MemoryKind::CartRam), tail, !told)) return false;
  sram_lock.swap(hold);
  sram_tail = std::move(tail);
  sram_read_path = path;
  sram_refused_path.clear();
  sram_kept = false;
  sram_watch.forget();
  return true;
}

bool EmuHost::write_sram() {
  const std::uint8_t* ram = Emulator::memory_data(MemoryKind::CartRam);
  const std::uint32_t ram_size = Emulator::memory_size(MemoryKind::CartRam);
  if (!ram || ram_size == 0) return true;
  const QString path = sram_path(rom_file.base_name());
  if (path != sram_read_path) move_sram(path);
  if (sram_kept || sram_watch.unchanged(ram, ram_size)) return true;
  const bool blank = std::all_of(ram, ram + ram_size, [](std::uint8_t b) { return b == 0; });
  if (blank && !holds_data(sram_read_path)) {
    sram_watch.written(ram, ram_size);  // no file is as good as blank RAM
    return true;
  }
  std::vector<std::uint8_t> bytes(ram, ram + ram_size);
  bytes.insert(bytes.end(), sram_tail.begin(), sram_tail.end());
  const QString error = sram_lock.write(bytes);
  if (error.isEmpty()) {
    sram_watch.written(ram, ram_size);
    sram_warned = false;
    return true;
  }
  // Told once while the writes go on failing; the stop's failure always.
  // Marked before the box: its own event loop runs the main loop's turns,
  // whose writes may fail meanwhile too.
  const bool tell = !sram_warned || !running;
  sram_warned = true;
  if (tell) warn_about_file(QStringLiteral("sram_save"), sram_read_path, error);
  return false;
}

void EmuHost::save_sram() { write_sram(); }

void EmuHost::save_sram_when_due() {
  if (!running || sram_kept) return;
  const std::uint8_t* ram = Emulator::memory_data(MemoryKind::CartRam);
  const std::uint32_t ram_size = Emulator::memory_size(MemoryKind::CartRam);
  if (!ram) return;
  const std::int64_t now = drivers.clock();
  if (sram_watch.due(ram, ram_size, now) && !write_sram()) sram_watch.failed(now);
}
