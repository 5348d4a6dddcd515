/*
 * Saves and loads state slots through the RomFile base, so the single store holds one slot's image
 * at a time; each call clears it and points it at the slot's path before writing or reading.
 */
#include "frontend/files/state_files.h"

#include "frontend/files/system_folder.h"

StateFiles& StateFiles::instance() {
  static StateFiles store;
  return store;
}

QString StateFiles::folder(const QString& system_key) { return system_folder(system_key, QStringLiteral("savestate")); }

QString StateFiles::slot_path(const QString& base_name, const QString& system_key, int slot) {
  return folder(system_key) + QLatin1Char('/') + base_name + QStringLiteral(".sa") + QString::number(slot);
}

bool StateFiles::save(const QString& base_name, const QString& system_key, int slot, const std::uint8_t* image,
                      std::uint32_t size, unsigned widest_mode) {
  clear();
  set_path(slot_path(base_name, system_key, slot));
  return write(image, size, widest_mode);
}

const std::uint8_t* StateFiles::load(const QString& base_name, const QString& system_key, int slot) {
  // Clearing first matters because load() returns data already present without reading, so a
  // previous slot's image would come back.
  clear();
  set_path(slot_path(base_name, system_key, slot), Links::PlayersOnly);
  return RomFile::load();
}

int StateFiles::newest_slot(const std::int64_t (&time_stamps)[slot_count]) {
  int newest = -1;
  for (int slot = 0; slot < slot_count; ++slot) {
    // A zero stamp marks an empty slot, and the strict > keeps the lowest slot on ties: stamps 0,
    // 7, 7 give slot 1.
    if (time_stamps[slot] != 0 && (newest < 0 || time_stamps[slot] > time_stamps[newest])) newest = slot;
  }
  return newest;
}
