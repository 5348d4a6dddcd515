// The cheat list's file: one "code|description" line per code, in list order.
#include "frontend/cheats/cheat_line.h"
#include "frontend/cheats/cheat_list.h"
#include "frontend/files/system_folder.h"
#include "frontend/support/user_file.h"

#include <QFile>
#include <QFileInfo>

namespace {

QString file_name(const QString& base_name) { return base_name + ".cht"; }

QString file_path(const QString& base_name, const QString& system_key) {
  return CheatList::folder(system_key) + '/' + file_name(base_name);
}

bool anything_at(const QString& path) {
  const QFileInfo there(path);
  return there.exists() || there.isSymLink();
}

// The list the folder all systems shared kept, read while the system's own
// place has none; empty when there is none there.
QString former_list(const QString& base_name, const QString& system_key) {
  const QString former = former_shared_file(system_key, QStringLiteral("cheat"), file_name(base_name));
  return !former.isEmpty() && anything_at(former) ? former : QString();
}

QByteArray file_text(const CheatList& list) {
  QByteArray text;
  for (int i = 0; i < list.count(); ++i) text += cheat_line(list.entry(i).code, list.entry(i).description) + '\n';
  return text;
}

// A file whose every line is not in the list is moved aside, not replaced:
// "<name>.bak", or the first of "<name>.bak2", "<name>.bak3"... that is free.
bool keep_aside(const QString& path, QString& reason) {
  for (int n = 1; n < 1000; ++n) {
    const QString aside = path + QStringLiteral(".bak") + (n > 1 ? QString::number(n) : QString());
    if (QFileInfo::exists(aside) || QFileInfo(aside).isSymLink()) continue;
    if (QFile::rename(path, aside)) return true;
    reason = QStringLiteral("cannot rename it to ") + aside;
    return false;
  }
  reason = QStringLiteral("no free name to keep it under");
  return false;
}

// The next line without its line end into `line`; false at the end of the
// file. A line longer than `max_bytes` is read to its end and comes back as
// `too_long`.
bool next_line(QIODevice& file, int max_bytes, QByteArray& line, bool& too_long) {
  line = file.readLine(max_bytes + 3);  // room for "\r\n" and one byte too many
  if (line.isEmpty()) return false;     // the end, or a read error
  too_long = false;
  if (line.endsWith('\n')) {
    line.chop(1);
  } else if (!file.atEnd()) {  // cut short by the limit
    too_long = true;
    for (QByteArray rest = line; !rest.isEmpty() && !rest.endsWith('\n');) rest = file.readLine(4096);
  }
  if (line.endsWith('\r')) line.chop(1);
  too_long = too_long || line.size() > max_bytes;
  return true;
}

}  // namespace

QString CheatList::folder(const QString& system_key) { return system_folder(system_key, QStringLiteral("cheat")); }

bool CheatList::save(const QString& base_name, const QString& system_key) {
  const QString path = base_name.isEmpty() ? QString() : file_path(base_name, system_key);
  // No cartridge has no file of its own; a list the player left alone is
  // already in its file (a list that is to go elsewhere goes unless empty).
  const bool same_file = path == read_path_;
  if (path.isEmpty() || (!changed_ && (same_file || entries_.empty()))) {
    forget_file();
    return true;
  }
  const QFileInfo there(path);
  const bool occupied = there.exists() || there.isSymLink();
  QString reason;
  bool saved = true;
  if (occupied && !there.isFile()) {
    reason = QStringLiteral("the path is not a regular file");
    saved = false;
  } else if (occupied && !(same_file && read_whole_)) {
    saved = keep_aside(path, reason);
  }
  // An emptied list whose old list the shared folder still holds is written
  // empty: without a file of its own that list would come back.
  if (saved && entries_.empty() && former_list(base_name, system_key).isEmpty()) {
    saved = !QFileInfo::exists(path) || QFile::remove(path);
    if (!saved) reason = QStringLiteral("cannot delete it");
  } else if (saved) {
    reason = write_user_file(path, file_text(*this));
    saved = reason.isEmpty();
  }
  if (!saved) {
    warn_about_file(QStringLiteral("cheat_save"), path, reason);
    return false;
  }
  forget_file();
  return true;
}

void CheatList::forget_file() {
  entries_.clear();
  changed_ = false;
  read_path_.clear();
  read_whole_ = false;
}

void CheatList::load(const QString& base_name, const QString& system_key) {
  forget_file();
  if (!base_name.isEmpty()) {
    read_path_ = file_path(base_name, system_key);
    const QString former = former_list(base_name, system_key);
    if (!former.isEmpty() && !anything_at(read_path_)) read_path_ = former;
    QFile file(read_path_);
    QString reason;
    if (open_user_file(file, QIODevice::ReadOnly, &reason)) {
      read_whole_ = read_from(file);
      return;
    }
    const QFileInfo there(read_path_);
    read_whole_ = !there.exists() && !there.isSymLink();  // no file, nothing to lose
    if (!read_whole_) warn_about_file(QStringLiteral("cheat_unreadable"), read_path_, reason);
  }
  sync_to_core();
}

bool CheatList::read_from(QIODevice& file) {
  entries_.clear();
  QByteArray line;
  bool too_long = false;
  bool whole = true;
  QString code, description;
  while (next_line(file, kMaxLineBytes, line, too_long)) {
    if (line.isEmpty()) continue;
    if (count() >= kMaxEntries) {  // the rest stays in the file only
      whole = false;
      break;
    }
    whole = !too_long && parse_cheat_line(line, code, description) && add(code, description, false) && whole;
  }
  changed_ = false;
  sync_to_core();
  return whole && file.atEnd();
}
