// The cheat list's file: one "code|description" line per code, in list order.
#include "frontend/cheats/cheat_line.h"
#include "frontend/cheats/cheat_list.h"
#include "frontend/files/system_folder.h"
#include "frontend/support/user_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstdio>

namespace {

QString file_path(const QString& base_name, const QString& system_key) {
  return CheatList::folder(system_key) + '/' + base_name + ".cht";
}

QByteArray file_text(const CheatList& list) {
  QByteArray text;
  for (int i = 0; i < list.count(); ++i) text += cheat_line(list.entry(i).code, list.entry(i).description) + '\n';
  return text;
}

// A file whose every line is not in the list is moved aside, not replaced:
// "<name>.bak", or the first of "<name>.bak2", "<name>.bak3"... that is free.
// Moved within the folder the hold walked to, and never over another file.
bool keep_aside(const OwnPlace& place, const QString& path, QString& reason) {
  for (int n = 1; n < 1000; ++n) {
    const QString suffix = QStringLiteral(".bak") + (n > 1 ? QString::number(n) : QString());
    const std::string aside = place.name() + QFile::encodeName(suffix).toStdString();
    if (renameat2(place.folder(), place.name().c_str(), place.folder(), aside.c_str(), RENAME_NOREPLACE) == 0)
      return true;
    if (errno == EEXIST) continue;
    // A file system that cannot rename without replacing: looked at first.
    struct stat there;
    if (errno == EINVAL && fstatat(place.folder(), aside.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0) continue;
    if (errno == ENOENT && renameat(place.folder(), place.name().c_str(), place.folder(), aside.c_str()) == 0)
      return true;
    reason = QStringLiteral("cannot rename it to ") + path + suffix;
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
  // The file the load read is written under the hold taken then; one
  // elsewhere is held for the write.
  SaveLock elsewhere;
  const SaveLock::Taken taken = same_file ? SaveLock::Taken{SaveLock::Hold::Held, QString()} : elsewhere.take(path);
  SaveLock& hold = same_file ? hold_ : elsewhere;
  QString reason = same_file ? left_alone_ : QString();
  if (taken.hold == SaveLock::Hold::InUse || taken.hold == SaveLock::Hold::Refused) reason = taken.reason;
  bool saved = reason.isEmpty();
  struct stat there;
  const OwnPlace& place = hold.place();
  const bool occupied =
      saved && place.found() && fstatat(place.folder(), place.name().c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0;
  if (occupied && !S_ISREG(there.st_mode)) {
    reason = QStringLiteral("the path is not a regular file");
    saved = false;
  } else if (occupied && !(same_file && read_whole_)) {
    saved = keep_aside(place, path, reason);
  }
  if (saved && entries_.empty()) {
    saved = !place.found() || unlinkat(place.folder(), place.name().c_str(), 0) == 0 || errno == ENOENT;
    if (!saved) reason = QStringLiteral("cannot delete it");
  } else if (saved) {
    const QByteArray text = file_text(*this);
    reason = hold.write(text.constData(), std::size_t(text.size()));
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
  hold_.release();
  left_alone_.clear();
}

// Read through the hold, which another copy playing the game would have:
// its file is left to it. One reached through another user's link, or not
// the player's alone, is told and never read nor written.
void CheatList::load(const QString& base_name, const QString& system_key) {
  forget_file();
  if (!base_name.isEmpty()) {
    read_path_ = file_path(base_name, system_key);
    const SaveLock::Taken taken = hold_.take(read_path_, OwnPlace::Folders::MustExist);
    QFile file;
    if (taken.hold == SaveLock::Hold::InUse || taken.hold == SaveLock::Hold::Refused) {
      left_alone_ = taken.reason;
      if (taken.hold == SaveLock::Hold::Refused)
        warn_about_file(QStringLiteral("cheat_unreadable"), read_path_, taken.reason);
    } else if (hold_.file() >= 0 && lseek(hold_.file(), 0, SEEK_SET) == 0 &&
               file.open(fcntl(hold_.file(), F_DUPFD_CLOEXEC, 0), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
      read_whole_ = read_from(file);
      return;
    } else {
      // No file, nothing to lose.
      read_whole_ = hold_.file() < 0 && hold_.unreadable().isEmpty();
      if (!read_whole_)
        warn_about_file(QStringLiteral("cheat_unreadable"), read_path_,
                        hold_.unreadable().isEmpty() ? file.errorString() : hold_.unreadable());
    }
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
