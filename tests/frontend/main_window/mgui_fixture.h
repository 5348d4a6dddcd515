// A built main window on a recording host, with the registered settings and
// the fixture language, and a look at its actions.
#pragma once

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <memory>

#include "frontend/files/system_list.h"
#include "frontend/main_window/mgui.h"
#include "frontend/settings/config_file.h"
#include "frontend/settings/settings.h"
#include "frontend/support/language.h"
#include "frontend/support/window_dialogs.h"
#include "tests/frontend/main_window/recording_host.h"

// gtest finds this printer for QString through argument-dependent lookup and uses it to show
// QString values quoted in failure messages instead of as raw bytes.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

class MGuiProbe {
 public:
  // Holds a reference to the window rather than a copy, so each accessor reads the window's
  // current members.
  explicit MGuiProbe(MGui& window) : w(window) {}
  MGui& w;

  QAction* unload() const { return w.unload_; }
  QAction* load_state() const { return w.load_state_; }
  QAction* save_state() const { return w.save_state_; }
  QMenu* slot_menu() const { return w.slot_menu_; }
  QAction* power() const { return w.power_; }
  QAction* reset() const { return w.reset_; }
  QAction* cheats() const { return w.cheats_; }
  QAction* link() const { return w.link_; }
  QAction* vsync() const { return w.vsync_; }
  QAction* fullscreen_switch() const { return w.fullscreen_switch_; }
  QAction* recent_lock() const { return w.recent_lock_; }
  QAction* recent_clear() const { return w.recent_clear_; }
  const std::vector<QAction*>& load_actions() const { return w.load_actions_; }
  const std::vector<QAction*>& regions() const { return w.regions_; }
  const std::vector<QAction*>& state_slots() const { return w.slots_; }
  const std::vector<QAction*>& window_sizes() const { return w.window_sizes_; }
  const std::vector<QAction*>& fullscreen_sizes() const { return w.fullscreen_sizes_; }
  const std::vector<QAction*>& speeds() const { return w.speeds_; }
  const std::vector<QAction*>& hw_filters() const { return w.hw_filters_; }
  const std::vector<QAction*>& sw_filters() const { return w.sw_filters_; }
  const std::vector<QAction*>& recent_entries() const { return w.recent_entries_; }
  QMenu* recent_menu() const { return w.recent_menu_; }
  QMenu* file_menu() const { return w.file_menu_; }
  QMenu* video_menu() const { return w.video_menu_; }
  QMenu* config_menu() const { return w.config_menu_; }
  QMenu* help_menu() const { return w.help_menu_; }
  int menu_height() const { return w.menu_height_; }
  const ScreenSaverHold& screen_saver() const { return w.screen_saver_; }
};

// Every registered setting back at its default before each test.
inline void reset_settings() {
  // Both the numeric and the text value go back to their defaults, so no setting carries over from
  // one test to the next.
  for (Setting* setting : Settings::records()) {
    setting->value = setting->default_value;
    setting->text_value = setting->text_default;
  }
}

class WindowTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // argc and argv are static because QApplication keeps references to them that must stay valid
    // for its whole life.
    static int argc = 1;
    static char name[] = "mgui_test";
    static char* argv[] = {name, nullptr};
    // Only one QApplication may exist, so later suites reuse the one the first suite made.
    if (!QApplication::instance()) new QApplication(argc, argv);
    // Function-local statics, built on the first suite's setup and kept until the program ends, so
    // every test shares them.
    static ConfigFile config;
    static Language language;
    init_system_list();
  }

  void SetUp() override {
    // Settings are reset first so that the window rebuilt next reads their defaults.
    reset_settings();
    rebuild();
  }
  // A fresh window and host over the settings as they are.
  void rebuild() {
    // A fresh recorder before the window is built, so nothing recorded by an earlier window
    // survives.
    host = RecordingHost();
    use_language(WINDOW_TEST_DIR, "fixture.xml");
    window_dialogs::set_seam({
        [this](const QString& text) { return questions.push_back(text), answer; },
        [this](const QString& text) { abouts.push_back(text); },
        [this](const QString& folder, const QString& filter) {
          dialogs.push_back(folder + "\n" + filter);
          return chosen_file;
        },
    });
    window = std::make_unique<MGui>(nullptr, &host);
    window->build();
    window->apply_settings();
    probe = std::make_unique<MGuiProbe>(*window);
    // Discards the calls made while building and applying settings, so tests see only calls their
    // own steps cause.
    host.take();
  }
  void TearDown() override { window_dialogs::set_seam({}); }

  static void use_language(const char* base, const char* file) {
    Language::instance()->set_path(base);
    Language::instance()->set_file(file);
  }

  RecordingHost host;
  std::unique_ptr<MGui> window;
  std::unique_ptr<MGuiProbe> probe;
  // The reply every question gets unless a test changes it first.
  bool answer = true;
  QString chosen_file;
  QStringList questions, abouts, dialogs;
};

// How many actions of a group are checked, and which (the last one found).
inline std::pair<int, int> checked_in(const std::vector<QAction*>& group) {
  // For example, a group of three with the first and third checked gives {2, 2}; with none checked
  // it gives {0, -1}.
  int count = 0, which = -1;
  for (size_t i = 0; i < group.size(); ++i)
    if (group[i]->isChecked()) ++count, which = int(i);
  return {count, which};
}
