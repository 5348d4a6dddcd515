// Shared pieces of the front-end shell tests: the registry at its defaults,
// message boxes recorded instead of shown, files written into a scratch
// folder.
#pragma once

#include <QApplication>
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <ostream>
#include <string>
#include <vector>

#include "frontend/support/msg_box.h"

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

// The test's own QApplication, named after the test program (the name is
// what Qt and the window manager show).
class TestApp {
 public:
  explicit TestApp(const char* program) : name_(program), argv_{name_.data(), nullptr}, app_(argc_, argv_) {}
  QApplication& application() { return app_; }

 private:
  int argc_ = 1;
  std::string name_;
  char* argv_[2];
  QApplication app_;
};

}  // namespace shell_test
