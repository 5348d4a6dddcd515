#include "frontend/language.h"

#include <QDomElement>
#include <QFile>

#include "frontend/exception.h"
#include "frontend/msg_box.h"

namespace {

Language* current = nullptr;

// The setting comes from a hand-editable file: only a plain name inside the
// language folder is looked up, never a path that leads out of it.
bool is_bare_name(const QString& name) {
  return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
         !name.contains(QLatin1String("..")) && !name.contains(QChar(0));
}

QString path_of(const QString& base_path, const QString& file_name) {
  return base_path + QStringLiteral("language/") + file_name;
}

// The parsed file, or false when it cannot be opened (`opened` false) or
// parsed.
bool read_document(const QString& base_path, const QString& file_name, QDomDocument& document, bool& opened) {
  opened = false;
  if (!is_bare_name(file_name)) return false;
  QFile file(path_of(base_path, file_name));
  if (!file.open(QIODevice::ReadOnly)) return false;
  opened = true;
  return document.setContent(&file, true);
}

}  // namespace

Language::Language() { current = this; }

Language::~Language() {
  if (current == this) current = nullptr;
}

Language* Language::instance() { return current; }

void Language::set_path(const QString& path) { base_path = path; }

void Language::set_file(const QString& name) {
  file_name = name;
  loaded = false;
}

QString Language::file_path() const { return path_of(base_path, file_name); }

bool Language::is_valid_file(const QString& base_path, const QString& file_name) {
  QDomDocument document;
  bool opened = false;
  return read_document(base_path, file_name, document, opened);
}

void Language::load() {
  // Runs at most twice: the second round reads the default file, which
  // either loads or throws.
  for (;;) {
    QDomDocument parsed;
    bool opened = false;
    if (read_document(base_path, file_name, parsed, opened)) {
      document = parsed;
      loaded = true;
      return;
    }
    if (is_default())
      throw Exception(opened ? QStringLiteral("language file is corrupt")
                             : QStringLiteral("standard language plugin not found"));
    MsgBox::warning(QStringLiteral("language plugin not found, try switching to standard language"), QString());
    set_file(default_file);
  }
}

QString Language::translate(const QString& key) {
  if (!loaded) load();
  const QString wanted = key.toLower();
  for (QDomNode entry = document.documentElement().firstChildElement(); !entry.isNull(); entry = entry.nextSibling()) {
    if (entry.firstChildElement(QStringLiteral("id")).text().toLower() != wanted) continue;
    const QString body = entry.firstChildElement(QStringLiteral("body")).text();
    return body.isEmpty() ? key : body;
  }
  return key;
}
