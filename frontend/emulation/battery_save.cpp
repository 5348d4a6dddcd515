#include "frontend/emulation/battery_save.h"

#include <algorithm>

#include "frontend/files/rom_file.h"
#include "frontend/files/system_folder.h"
#include "frontend/support/user_file.h"

namespace {

const QString sram_kind = QStringLiteral("sram");

QString file_name(const QString& base_name) { return base_name + QStringLiteral(".srm"); }

// The save the folder all systems shared kept for the game, read while it
// has none of its own; empty when there is none there.
QString former_save(const QString& system_key, const QString& base_name) {
  const QString former = former_shared_file(system_key, sram_kind, file_name(base_name));
  return !former.isEmpty() && holds_data(former) ? former : QString();
}

}  // namespace

QString BatterySave::path_for(const QString& system_key, const QString& base_name) {
  return system_file(system_key, sram_kind, file_name(base_name));
}

void BatterySave::forget() {
  ram_ = nullptr;
  size_ = 0;
  watch_.forget();
  tail_.clear();
  path_.clear();
  refused_path_.clear();
  leave_file_alone_ = false;
  write_failure_told_ = false;
  looked_for_file_at_ = -1;
}

void BatterySave::start(const QString& system_key, const QString& base_name, std::uint8_t* ram, std::uint32_t size) {
  hold_.release();
  forget();
  if (!ram) return;
  system_key_ = system_key;
  base_name_ = base_name;
  ram_ = ram;
  size_ = size;
  path_ = path_for(system_key, base_name);
  const QString former = holds_data(path_) ? QString() : former_save(system_key, base_name);
  leave_file_alone_ = !hold_and_read(path_, true, true);
  if (!former.isEmpty() && !leave_file_alone_) leave_file_alone_ = !read(former, ram_, tail_, true);
  watch_.written(ram, size);
}

bool BatterySave::hold_and_read(const QString& path, bool into_ram, bool tell) {
  SaveLock hold;
  const SaveLock::Taken taken = hold.take(path);
  if (taken.hold == SaveLock::Hold::InUse || taken.hold == SaveLock::Hold::Refused) {
    if (tell)
      warn_about_file(
          taken.hold == SaveLock::Hold::InUse ? QStringLiteral("sram_in_use") : QStringLiteral("sram_unreadable"), path,
          taken.reason);
    return false;
  }
  std::vector<std::uint8_t> tail;
  if (!read(path, into_ram ? ram_ : nullptr, tail, tell)) return false;
  hold_.swap(hold);
  tail_ = std::move(tail);
  path_ = path;
  return true;
}

bool BatterySave::read(const QString& path, std::uint8_t* ram, std::vector<std::uint8_t>& tail, bool tell) {
  RomFile file;
  file.set_path(path, RomFile::Links::PlayersOnly);
  file.load();
  tail.clear();
  if (file.status() == RomFile::Ok && file.data()) {
    const std::uint32_t used = std::min(file.size(), size_);
    if (ram) std::copy_n(file.data(), used, ram);
    tail.assign(file.data() + used, file.data() + file.size());
    return true;
  }
  if (!holds_data(path)) return true;
  if (tell) warn_about_file(QStringLiteral("sram_unreadable"), path, file.error());
  return false;
}

void BatterySave::move_to(const QString& path) {
  const bool told = path == refused_path_;
  refused_path_ = path;
  if (!hold_and_read(path, false, !told)) return;
  refused_path_.clear();
  leave_file_alone_ = false;
  watch_.forget();
}

void BatterySave::notice_lost_file() {
  if (leave_file_alone_) return;
  if (hold_.held()) {
    if (!hold_.lost()) return;
    // Held again as at the start, the folder made again; one another copy
    // took meanwhile is left to it.
    leave_file_alone_ = !hold_and_read(path_, false, true);
    watch_.forget();
  } else if (watch_.unchanged(ram_, size_) && !holds_data(path_)) {
    watch_.forget();
  }
}

bool BatterySave::write(bool at_stop) {
  if (!ram_ || size_ == 0) return true;
  const QString path = path_for(system_key_, base_name_);
  if (path != path_) move_to(path);
  notice_lost_file();
  if (leave_file_alone_ || watch_.unchanged(ram_, size_)) return true;
  const bool blank = std::all_of(ram_, ram_ + size_, [](std::uint8_t b) { return b == 0; });
  if (blank && !holds_data(path_) && former_save(system_key_, base_name_).isEmpty()) {
    watch_.written(ram_, size_);  // no file is as good as blank RAM
    return true;
  }
  std::vector<std::uint8_t> bytes(ram_, ram_ + size_);
  bytes.insert(bytes.end(), tail_.begin(), tail_.end());
  const QString error = hold_.write(bytes);
  if (error.isEmpty()) {
    watch_.written(ram_, size_);
    write_failure_told_ = false;
    return true;
  }
  // Marked before the box: its own event loop runs the main loop's turns,
  // whose writes may fail meanwhile too.
  const bool tell = !write_failure_told_ || at_stop;
  write_failure_told_ = true;
  if (tell) warn_about_file(QStringLiteral("sram_save"), path_, error);
  return false;
}

void BatterySave::write_when_due(std::int64_t now) {
  if (!ram_ || leave_file_alone_) return;
  if (now != looked_for_file_at_) {
    looked_for_file_at_ = now;
    notice_lost_file();
  }
  if (watch_.due(ram_, size_, now) && !write(false)) watch_.failed(now);
}

void BatterySave::stop() {
  write(true);
  hold_.release();
  forget();
}
