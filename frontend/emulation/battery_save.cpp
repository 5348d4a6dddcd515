#include "frontend/emulation/battery_save.h"

#include <algorithm>

#include "frontend/files/system_folder.h"
#include "frontend/support/user_file.h"

QString BatterySave::path_for(const QString& system_key, const QString& base_name) {
  return system_folder(system_key, QStringLiteral("sram")) + QLatin1Char('/') + base_name + QStringLiteral(".srm");
}

void BatterySave::forget() {
  ram_ = nullptr;
  size_ = 0;
  watch_.forget();
  tail_.clear();
  path_.clear();
  refused_path_.clear();
  refused_cause_.clear();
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
  const Found found = hold_and_read(path_, true);
  leave_file_alone_ = !found.ok;
  watch_.written(ram, size);
  if (!found.ok)
    tell(found.key, path_, found.reason);
  else if (found.locked_elsewhere)
    tell(QStringLiteral("sram_locked_elsewhere"), path_, QString());
}

BatterySave::Found BatterySave::hold_and_read(const QString& path, bool into_ram) {
  SaveLock hold;
  const SaveLock::Taken taken = hold.take(path);
  if (taken.hold == SaveLock::Hold::InUse) return {false, QStringLiteral("sram_in_use"), taken.reason};
  if (taken.hold == SaveLock::Hold::Refused) return {false, QStringLiteral("sram_unreadable"), taken.reason};
  std::vector<std::uint8_t> tail;
  const QString error = read(hold, into_ram ? ram_ : nullptr, tail);
  if (!error.isEmpty()) return {false, QStringLiteral("sram_unreadable"), error};
  hold_.swap(hold);
  tail_ = std::move(tail);
  path_ = path;
  return {true, QString(), QString(), taken.locked_elsewhere};
}

QString BatterySave::read(const SaveLock& hold, std::uint8_t* ram, std::vector<std::uint8_t>& tail) const {
  std::vector<std::uint8_t> bytes;
  const QString error = hold.read(bytes);
  if (!error.isEmpty()) return error;
  const std::size_t used = std::min<std::size_t>(bytes.size(), size_);
  if (ram) std::copy_n(bytes.data(), used, ram);
  tail.assign(bytes.begin() + std::ptrdiff_t(used), bytes.end());
  return QString();
}

void BatterySave::tell(const QString& key, const QString& path, const QString& reason) {
  // The box's own event loop runs the main loop's turns while it is open:
  // they leave the save alone until it is answered, or each second of them
  // would find the same cause and open one more box on top.
  const bool was_telling = telling_;
  telling_ = true;
  warn_about_file(key, path, reason);
  telling_ = was_telling;
}

void BatterySave::move_to(const QString& path) {
  const bool told = path == refused_path_;
  refused_path_ = path;
  const Found found = hold_and_read(path, false);
  if (!found.ok) {
    if (!told) tell(found.key, path, found.reason);
    return;
  }
  refused_path_.clear();
  leave_file_alone_ = false;
  refused_cause_.clear();
  watch_.forget();
}

void BatterySave::notice_lost_file() {
  if (leave_file_alone_) return;
  if (refused_cause_.isEmpty() && !hold_.lost()) {
    if (!hold_.held() && watch_.unchanged(ram_, size_) && !holds_data(path_)) watch_.forget();
    return;
  }
  // Held again as at the start, the folder made again; one another copy
  // took meanwhile is left to it. Whatever else is in the way now (another
  // user's link or file, a folder) is told once, and the RAM waits for the
  // place to be free again.
  const Found found = hold_and_read(path_, false);
  watch_.forget();
  if (found.ok) {
    refused_cause_.clear();
  } else if (found.key == QStringLiteral("sram_in_use")) {
    leave_file_alone_ = true;
    tell(found.key, path_, found.reason);
  } else if (found.reason != refused_cause_) {
    refused_cause_ = found.reason;
    tell(QStringLiteral("sram_replaced"), path_, found.reason);
  }
}

bool BatterySave::write(bool at_stop) {
  if (!ram_ || size_ == 0) return true;
  const QString path = path_for(system_key_, base_name_);
  if (path != path_) move_to(path);
  notice_lost_file();
  if (leave_file_alone_ || watch_.unchanged(ram_, size_)) return true;
  const bool blank = std::all_of(ram_, ram_ + size_, [](std::uint8_t b) { return b == 0; });
  if (blank && !holds_data(path_)) {
    watch_.written(ram_, size_);  // no file is as good as blank RAM
    return true;
  }
  if (!refused_cause_.isEmpty()) {
    // Nothing may go there yet; at the stop the RAM has no later write.
    if (at_stop) tell(QStringLiteral("sram_save"), path_, refused_cause_);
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
  const bool tell_it = !write_failure_told_ || at_stop;
  write_failure_told_ = true;
  if (tell_it) tell(QStringLiteral("sram_save"), path_, error);
  return false;
}

void BatterySave::write_when_due(std::int64_t now) {
  if (!ram_ || leave_file_alone_ || telling_) return;
  if (now != looked_for_file_at_) {
    looked_for_file_at_ = now;
    notice_lost_file();
  }
  if (watch_.due(ram_, size_, now) && !write(false)) watch_.failed(now);
}

unsigned BatterySave::widest_copy_mode() const { return ram_ ? hold_.mode() : 07777u; }

void BatterySave::stop() {
  write(true);
  hold_.remove_if_empty();
  hold_.release();
  forget();
}
