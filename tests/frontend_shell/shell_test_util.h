// Shared pieces of the front-end shell tests: the registry at its defaults,
// message boxes recorded instead of shown, files written into a scratch
// folder.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <ostream>
#include <vector>

#include "frontend/msg_box.h"

// Readable test failures.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace shell_test {

// Registers every setting (once per process) and sets all to their defaults.
void fresh_settings();

struct Box {
  MsgBox::Kind kind;
  QString title;
  QString text;
};

// Records every box shown while it lives.
class BoxRecorder {
 public:
  BoxRecorder();
  ~BoxRecorder();
  std::vector<Box> boxes;
};

// A scratch base folder ("<dir>/") with a "language/" folder in it.
class BaseFolder {
 public:
  BaseFolder();
  QString path() const { return dir.path() + QLatin1Char('/'); }
  // Writes `bytes` to base + relative path, returning the full path.
  QString write(const QString& relative, const QByteArray& bytes) const;
  // Copies the shipped english.xml into "language/".
  void add_english() const;

 private:
  QTemporaryDir dir;
};

QByteArray read_file(const QString& path);

}  // namespace shell_test
