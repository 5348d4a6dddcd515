// The configuration pages over an emulation host with recording drivers, the
// settings at their defaults, a scratch base folder whose language files mark
// every text with their own prefix ("A:" in "english.xml", "B:" in
// "other.xml"), message boxes recorded.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QList>
#include <QWidget>
#include <map>
#include <memory>

#include "devkit/frontend_harness/fake_drivers.h"
#include "devkit/frontend_harness/shell_test_util.h"
#include "frontend/emulation/emu_host.h"
#include "frontend/support/language.h"

namespace config_test {

// A language file translating each page key to `prefix` + key.
QByteArray language_file(const char* prefix);

// Every setting's value (typed and text), by name.
std::map<QString, QString> snapshot();
// The names whose value differs between two snapshots.
QStringList changed(const std::map<QString, QString>& before, const std::map<QString, QString>& after);

// The one child of `page` of type T showing `text`, or null.
template <typename T>
T* with_text(const QWidget* page, const QString& text) {
  for (T* w : page->findChildren<T*>())
    if (w->text() == text) return w;
  return nullptr;
}

// A left click near the left end of `w`, where a check box or radio has its
// mark (its middle may lie past its text, where a click does nothing).
void click(QWidget* w);
// A left press on `w` released away from it.
void press_and_drag_off(QWidget* w);

// The widget `offset` places after `w` in its row layout, or null.
QWidget* row_neighbour(const QWidget* w, int offset);
// The value label that follows `slider` in its row.
inline QLabel* value_beside(const QWidget* slider) { return qobject_cast<QLabel*>(row_neighbour(slider, 1)); }
// Moves every slider of `page` to both ends of its range and fails where the
// value label's fixed width cuts the text it then shows.
void expect_every_value_whole(const QWidget* page);

// Stands in for the main window: counts the language changes it is told of
// and what the language gave it for "config" at that moment.
class MainWindowStub : public QWidget {
 public:
  int retranslations = 0;
  QString title_seen;

 protected:
  bool event(QEvent* e) override;
};

}  // namespace config_test

class ConfigTest : public ::testing::Test {
 protected:
  ConfigTest();
  ~ConfigTest() override;

  // Renders the 4 x 3 test frame through the host; returns screen 1's picture.
  std::vector<std::uint32_t> picture();

  shell_test::BaseFolder base;
  shell_test::BoxRecorder boxes;
  Language language;
  FakeDrivers fakes;
  FakeWindows windows;
  std::unique_ptr<EmuHost> host;
};
