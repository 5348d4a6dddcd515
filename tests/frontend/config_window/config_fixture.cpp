/*
 * Shared helpers and the fixture for the configuration page tests. language_file builds language
 * XML in which each key's text is the key behind a prefix, so a test can tell which file a label
 * came from. snapshot and changed compare all settings before and after an action. The click,
 * neighbour and slider helpers drive and inspect page widgets. The ConfigTest constructor points
 * the base path and the Language at a scratch folder holding two such files before the host is
 * created and initialised, then clears the fake log so each test sees only its own calls.
 */
#include "tests/frontend/config_window/config_fixture.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QSlider>
#include <QtTest/QTest>

#include "frontend/files/system_list.h"
#include "frontend/settings/settings.h"
#include "frontend/support/base_path.h"

namespace config_test {

namespace {

// The keys written into each generated language file; a label whose key is missing here keeps
// whatever text the language gives an unknown key.
const char* const page_keys[] = {
    "config",     "input",    "paths",        "options",    "brightness",
    "contrast",   "gamma",    "default",      "volume",     "frequency_correction",
    "language",   "glasses",  "sms_use_bios", "sms_use_fm", "sms_use_glasses",
    "sms_unit",   "rom_path", "sram_path",    "state_path", "savestate_path",
    "cheat_path", "bios_jp",  "bios_us",      "select",     "Cheats",
    "Video",      "Audio",
};

}  // namespace

// For example, language_file("A:") holds, per key,
// <text><id>config</id><body>A:config</body></text>.
QByteArray language_file(const char* prefix) {
  QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<language>\n";
  for (const char* key : page_keys)
    xml += QByteArray("  <text><id>") + key + "</id><body>" + prefix + key + "</body></text>\n";
  return xml + "</language>\n";
}

// Text settings keep their text and others become numbers, so one map compares both kinds;
// std::map orders by name, so changed() lists names alphabetically.
std::map<QString, QString> snapshot() {
  std::map<QString, QString> values;
  for (const Setting* s : Settings::records())
    values[s->name] = s->type == SettingType::Text ? s->text_value : QString::number(s->value);
  return values;
}

// before.at throws std::out_of_range when a name is only in `after`; names only in `before` are
// ignored.
QStringList changed(const std::map<QString, QString>& before, const std::map<QString, QString>& after) {
  QStringList names;
  for (const auto& [name, value] : after)
    if (before.at(name) != value) names << name;
  return names;
}

void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, w->height() / 2)); }

// The release at (-50, -50) lies outside `w`, so the press never completes a click.
void press_and_drag_off(QWidget* w) {
  QTest::mousePress(w, Qt::LeftButton, {}, QPoint(4, w->height() / 2));
  QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(-50, -50));
}

// Takes the first row layout under the parent that holds `w` with an item `offset` places on; that
// item's widget() is null for a spacer or nested layout.
QWidget* row_neighbour(const QWidget* w, int offset) {
  for (QHBoxLayout* row : w->parentWidget()->findChildren<QHBoxLayout*>()) {
    const int at = row->indexOf(const_cast<QWidget*>(w));
    if (at >= 0 && at + offset < row->count()) return row->itemAt(at + offset)->widget();
  }
  return nullptr;
}

// Each slider is left at its maximum afterwards.
void expect_every_value_whole(const QWidget* page) {
  for (QSlider* slider : page->findChildren<QSlider*>()) {
    for (const int end : {slider->minimum(), slider->maximum()}) {
      slider->setValue(end);
      const QLabel* label = value_beside(slider);
      ASSERT_NE(label, nullptr);
      EXPECT_GE(label->maximumWidth(), label->fontMetrics().horizontalAdvance(label->text()))
          << label->text().toStdString();
    }
  }
}

// The title is read while the event is handled, so it shows what the language gave at that moment.
bool MainWindowStub::event(QEvent* e) {
  if (e->type() == QEvent::LanguageChange) {
    ++retranslations;
    title_seen = Language::instance()->translate(QStringLiteral("config"));
  }
  return QWidget::event(e);
}

}  // namespace config_test

// The base path and language path are set before the host exists, so init() already sees the
// scratch folder.
ConfigTest::ConfigTest() {
  shell_test::fresh_settings();
  init_system_list();
  base.write(QStringLiteral("language/english.xml"), config_test::language_file("A:"));
  base.write(QStringLiteral("language/other.xml"), config_test::language_file("B:"));
  base_path = base.path();
  language.set_path(base.path());
  language.set_file(Language::default_file);
  host = std::make_unique<EmuHost>(&windows, fakes.make());
  host->init();
  fakes.log.clear();
}

// Clears the shared base path the constructor set, so it does not outlive this test.
ConfigTest::~ConfigTest() { base_path.clear(); }

std::vector<std::uint32_t> ConfigTest::picture() {
  // A 4 x 3 frame of Master System colours, from black through greys to white.
  static const std::uint16_t frame[] = {0, 1, 2, 3, 4, 8, 12, 16, 21, 42, 63, 48};
  host->video_frame(frame, 4, 3, 0, 0);
  const FakeScreen& screen = *fakes.screens[0];
  std::vector<std::uint32_t> shown;
  for (int y = 0; y < screen.locked_height; ++y)
    for (int x = 0; x < screen.locked_width; ++x) shown.push_back(screen.surface[std::size_t(y) * 1024 + x]);
  return shown;
}
