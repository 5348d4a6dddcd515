/*
 * Loads the recent entries from the settings named by names_matching("recent") and keeps them
 * packed, newest first. It also turns a system key and a path into one entry and back again.
 * split_entry() percent-decodes the whole path part, which is why escape_path() must always escape
 * "%".
 */
#include "frontend/files/recent_list.h"

#include <QUrl>

#include "frontend/settings/settings.h"

namespace {

const QString separator = QStringLiteral(" | ");

bool has_control_character(const QString& text) {
  for (const QChar c : text) {
    if (c.category() == QChar::Other_Control) return true;
  }
  return false;
}

QString escaped(const QChar* c, int length) { return QString::fromLatin1(QUrl::toPercentEncoding(QString(c, length))); }

// "%" always, so that reading back undoes exactly what was done here.
QString escape_path(const QString& path) {
  // Blanks at the ends are escaped whole: " a%b " becomes "%20a%25b%20".
  int first = 0, end = path.size();
  while (first < end && path.at(first).isSpace()) ++first;
  while (end > first && path.at(end - 1).isSpace()) --end;
  QString out = escaped(path.constData(), first);
  for (int i = first; i < end; ++i) {
    const QChar c = path.at(i);
    if (c == QLatin1Char('%') || c == QLatin1Char('|') || c == QLatin1Char('=')) {
      out += escaped(&c, 1);
    } else {
      out += c;
    }
  }
  return out + escaped(path.constData() + end, path.size() - end);
}

}  // namespace

RecentList::RecentList() {
  names_ = Settings::names_matching(QStringLiteral("recent"));
  for (const QString& name : names_) entries_ << Settings::get_string(name);
  compact();
  store();
}

// removeLast followed by prepend keeps entries_ as long as names_, so store() still pairs each
// entry with its setting. An empty list refuses the entry because it has nothing to drop.
bool RecentList::add(const QString& entry) {
  if (Settings::get_bool(setting::recent_lock) || entry.isEmpty() || has_control_character(entry) ||
      entries_.contains(entry) || entries_.isEmpty()) {
    return false;
  }
  entries_.removeLast();
  entries_.prepend(entry);
  return true;
}

void RecentList::clear() {
  for (QString& entry : entries_) entry.clear();
}

// The list keeps its length: ["a", "", "b"] becomes ["a", "b", ""].
void RecentList::compact() {
  QStringList packed;
  for (const QString& entry : entries_) {
    if (!entry.isEmpty()) packed << entry;
  }
  while (packed.size() < entries_.size()) packed << QString();
  entries_ = packed;
}

void RecentList::store() const {
  for (int i = 0; i < names_.size(); ++i) Settings::set_string(names_.at(i), entries_.at(i));
}

QString RecentList::make_entry(const QString& system_key, const QString& path) {
  if (has_control_character(system_key) || has_control_character(path)) return QString();
  return system_key + separator + escape_path(path);
}

// Splits at the first "|": "sms | C:/a%7Cb.sms" gives the key "sms" and the path "C:/a|b.sms".
bool RecentList::split_entry(const QString& entry, QString* system_key, QString* path) {
  const int bar = entry.indexOf(QLatin1Char('|'));
  if (bar < 0) return false;
  *system_key = entry.left(bar).trimmed();
  *path = QUrl::fromPercentEncoding(entry.mid(bar + 1).trimmed().toUtf8());
  return true;
}
