// The cheat list's file: one "code|description" line per code, in list order.
#include "frontend/base_path.h"
#include "frontend/cheat_line.h"
#include "frontend/cheat_list.h"
#include "frontend/language.h"
#include "frontend/msg_box.h"
#include "frontend/settings.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {

QString file_path(const QString& base_name, const QString& system_key) {
  return CheatList::folder(system_key) + '/' + base_name + ".cht";
}

void warn_not_saved() {
  Language* language = Language::instance();
  const QString key = QStringLiteral("cheat_save");
  MsgBox::warning(language ? language->translate(key) : key, QString());
}

bool write_file(const QString& folder, const QString& path, const CheatList& list) {
  if (!QDir().mkpath(folder)) return false;
  // The old file stays whole until the new one is complete.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  for (int i = 0; i < list.count(); ++i) file.write(cheat_line(list.entry(i).code, list.entry(i).description) + '\n');
  return file.commit();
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

QString CheatList::folder(const QString& system_key) {
  QString folder;
  if (system_key == "sms" || system_key == "gg" || system_key == "sg")
    folder = Settings::get_string(system_key + "_path_cheat");
  return folder.isEmpty() ? base_path + "cheat" : folder;
}

bool CheatList::save(const QString& base_name, const QString& system_key) {
  if (base_name.isEmpty()) {  // no cartridge, so no file of its own
    entries_.clear();
    return true;
  }
  const QString path = file_path(base_name, system_key);
  const bool saved =
      entries_.empty() ? !QFile::exists(path) || QFile::remove(path) : write_file(folder(system_key), path, *this);
  if (!saved) {
    warn_not_saved();
    return false;
  }
  entries_.clear();
  return true;
}

void CheatList::load(const QString& base_name, const QString& system_key) {
  QFile file(file_path(base_name, system_key));
  if (!base_name.isEmpty() && file.open(QIODevice::ReadOnly)) return read_from(file);
  entries_.clear();
  sync_to_core();
}

void CheatList::read_from(QIODevice& file) {
  entries_.clear();
  QByteArray line;
  bool too_long = false;
  QString code, description;
  while (count() < kMaxEntries && next_line(file, kMaxLineBytes, line, too_long))
    if (!too_long && parse_cheat_line(line, code, description)) add(code, description, false);
  sync_to_core();
}
