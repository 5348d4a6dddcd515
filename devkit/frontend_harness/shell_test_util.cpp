/*
 * Helpers for shell tests: they reset the registered settings to their defaults, route message
 * boxes into a vector, and write files under a temporary folder.
 */
#include "devkit/frontend_harness/shell_test_util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "frontend/settings/config_file.h"
#include "frontend/settings/settings.h"

namespace shell_test {

void fresh_settings() {
  ConfigFile::register_settings();
  for (Setting* s : Settings::records()) {
    // Both the numeric and the text value are reset.
    s->value = s->default_value;
    s->text_value = s->text_default;
  }
}

BoxRecorder::BoxRecorder() {
  // The sink captures `this`. The destructor removes it, so boxes are recorded only while the
  // recorder lives.
  MsgBox::set_sink([this](MsgBox::Kind kind, const QString& title, const QString& text) {
    boxes.push_back({kind, title, text});
  });
}

BoxRecorder::~BoxRecorder() { MsgBox::set_sink(nullptr); }

BaseFolder::BaseFolder() { QDir(dir.path()).mkdir(QStringLiteral("language")); }

QString BaseFolder::write(const QString& relative, const QByteArray& bytes) const {
  // path() ends with '/', so `relative` is appended directly. Parent folders are made first. When
  // the open fails, nothing is written, but the path is still returned.
  const QString full = path() + relative;
  QDir().mkpath(QFileInfo(full).path());
  QFile file(full);
  if (file.open(QIODevice::WriteOnly)) file.write(bytes);
  return full;
}

void BaseFolder::add_english() const {
  write(QStringLiteral("language/english.xml"), read_file(QStringLiteral(VANTREL_LANGUAGE_DIR "/english.xml")));
}

QByteArray read_file(const QString& path) {
  QFile file(path);
  // A file that cannot be opened gives an empty array.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace shell_test
