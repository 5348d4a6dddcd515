#include "frontend/files/state_files.h"

#include <QDateTime>
#include <QLocale>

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
                      std::uint32_t size) {
  clear();
  set_path(slot_path(base_name, system_key, slot));
  return write(image, size);
}

const std::uint8_t* StateFiles::load(const QString& base_name, const QString& system_key, int slot) {
  clear();
  set_path(slot_path(base_name, system_key, slot));
  return RomFile::load();
}

QString StateFiles::slot_label(int slot, std::int64_t time_stamp) {
  const QString number = QString::number(slot + 1);
  if (time_stamp == 0) return number;
  // Only the low 32 bits count, as seconds since 1970.
  const QDateTime made = QDateTime::fromSecsSinceEpoch(static_cast<std::uint32_t>(time_stamp), Qt::LocalTime);
  return number + QStringLiteral(" - ") + QLocale().toString(made, QStringLiteral("ddd d. MMMM yyyy - hh:mm:ss"));
}

int StateFiles::newest_slot(const std::int64_t (&time_stamps)[slot_count]) {
  int newest = -1;
  for (int slot = 0; slot < slot_count; ++slot) {
    if (time_stamps[slot] != 0 && (newest < 0 || time_stamps[slot] > time_stamps[newest])) newest = slot;
  }
  return newest;
}
