#include "frontend/support/language.h"

#include <QDomElement>
#include <QFile>
#include <QXmlStreamReader>

#include "frontend/support/exception.h"
#include "frontend/support/msg_box.h"
#include "frontend/support/user_file.h"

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

// What a language file may be beside its size (max_text_file_bytes): far
// beyond a translation (english.xml is three levels deep), and far below
// what would let a broken or hostile file overflow the parser's stack. A
// file beyond them is refused as a corrupt one.
constexpr int max_depth = 32;
constexpr qint64 max_text = 4 << 20;  // characters, entities expanded

// One pass of the streaming reader, which keeps no tree and no recursion,
// before the document is built.
bool within_bounds(const QByteArray& bytes) {
  QXmlStreamReader reader(bytes);
  int depth = 0;
  qint64 text = 0;
  while (!reader.atEnd()) {
    switch (reader.readNext()) {
      case QXmlStreamReader::StartElement:
        if (++depth > max_depth) return false;
        for (const QXmlStreamAttribute& a : reader.attributes()) text += a.value().size();
        break;
      case QXmlStreamReader::EndElement: --depth; break;
      case QXmlStreamReader::Characters: text += reader.text().size(); break;
      default: break;
    }
    if (text > max_text) return false;
  }
  return !reader.hasError();
}

// The parsed file, or false when it cannot be opened (`opened` false) or
// parsed, or lies beyond the bounds.
bool read_document(const QString& base_path, const QString& file_name, QDomDocument& document, bool& opened) {
  opened = false;
  if (!is_bare_name(file_name)) return false;
  QFile file(path_of(base_path, file_name));
  if (!open_user_file(file, QIODevice::ReadOnly)) return false;
  opened = true;
  QByteArray bytes;
  if (!read_user_file(file, &bytes) || !within_bounds(bytes)) return false;
  QXmlStreamReader reader(bytes);
  return document.setContent(&reader, true);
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
