// The options page: each console shows only the options it has and stores
// only its own; the language list and a switch of language.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>

#include "frontend/config_window/cgui.h"
#include "frontend/config_window/options_page.h"
#include "frontend/settings/settings.h"
#include "tests/frontend/config_window/config_fixture.h"

namespace {

using config_test::with_text;

// Each test builds its own page from the current settings.
class OptionsPageTest : public ConfigTest {
 protected:
  void build() {
    page = std::make_unique<OptionsGui>(nullptr);
    page->build();
    // `widget` is declared after `page`, so it is destroyed first.
    widget.reset(page->widget());
    widget->show();
  }
  // Only the console selector is expected to be a combo box on this page.
  QComboBox* selector() const { return widget->findChild<QComboBox*>(); }
  QCheckBox* box(const char* text) const { return with_text<QCheckBox>(widget.get(), text); }
  QListWidget* languages() const { return widget->findChild<QListWidget*>(); }
  QStringList listed() const {
    QStringList names;
    for (int i = 0; i < languages()->count(); ++i) names << languages()->item(i)->text();
    return names;
  }

  std::unique_ptr<OptionsGui> page;
  std::unique_ptr<QWidget> widget;
};

// What the page should show for one console selector row.
struct Visibility {
  int system;  // selector row
  bool bios, sms_only;
};

TEST_F(OptionsPageTest, EachConsoleShowsOnlyItsOwnOptions) {
  build();
  // Row 0 comes last, so switching back from the other consoles is checked too. Only labels with
  // the "A:" prefix come from the language file; "Bios:" and "Fm Sound:" are fixed text.
  for (const Visibility& v : {Visibility{1, true, false}, Visibility{2, false, false}, Visibility{0, true, true}}) {
    SCOPED_TRACE(v.system);
    selector()->setCurrentIndex(v.system);
    const auto shown = [&](QWidget* w) { return w->isVisibleTo(widget.get()); };
    EXPECT_EQ(shown(box("A:sms_use_bios")), v.bios);
    EXPECT_EQ(shown(with_text<QLabel>(widget.get(), "Bios:")), v.bios);
    for (QWidget* w : {static_cast<QWidget*>(box("A:sms_use_fm")), static_cast<QWidget*>(box("A:sms_use_glasses")),
                       static_cast<QWidget*>(with_text<QLabel>(widget.get(), "Fm Sound:")),
                       static_cast<QWidget*>(with_text<QLabel>(widget.get(), "A:glasses:")),
                       static_cast<QWidget*>(with_text<QLabel>(widget.get(), "A:sms_unit")),
                       static_cast<QWidget*>(with_text<QRadioButton>(widget.get(), "SMS1")),
                       static_cast<QWidget*>(with_text<QRadioButton>(widget.get(), "SMS2"))})
      EXPECT_EQ(shown(w), v.sms_only);
  }
}

// Power restarts the running game as it started: the page says, wherever
// it shows a console's options, that they wait for the next cartridge.
TEST_F(OptionsPageTest, TheOptionsSayTheyTakeEffectAtTheNextCartridgeStart) {
  // The shipped English file gives real text; ASSERT_NE catches the key coming back untranslated.
  base.add_english();
  build();
  const QString said = language.translate("options_next_start");
  ASSERT_NE(said, "options_next_start");
  EXPECT_TRUE(said.contains("next time a cartridge is loaded") && said.contains("Power")) << said.toStdString();
  QLabel* note = with_text<QLabel>(widget.get(), said);
  ASSERT_TRUE(note) << "no word on the page";
  // Rows 0 and 1 show some option and so the note; row 2 shows none and hides it.
  for (const Visibility& v : {Visibility{0, true, true}, Visibility{1, true, false}, Visibility{2, false, false}}) {
    SCOPED_TRACE(v.system);
    selector()->setCurrentIndex(v.system);
    EXPECT_EQ(note->isVisibleTo(widget.get()), v.bios || v.sms_only) << "shown with the options it is about";
  }
}

TEST_F(OptionsPageTest, BiosOffOnTheGameGearStoresOnlyItsOwnSetting) {
  build();
  // Row 1 uses the same check box text as the Master System but stores gg_use_bios, the only
  // setting allowed to change.
  selector()->setCurrentIndex(1);
  EXPECT_TRUE(box("A:sms_use_bios")->isChecked());
  const auto before = config_test::snapshot();
  config_test::click(box("A:sms_use_bios"));
  EXPECT_EQ(config_test::changed(before, config_test::snapshot()), QStringList{"gg_use_bios"});
  EXPECT_FALSE(Settings::get_bool(setting::gg_use_bios));
  // Back on the Master System the box shows that console's own value.
  selector()->setCurrentIndex(0);
  // The Master System value was never touched, so it still shows checked.
  EXPECT_TRUE(box("A:sms_use_bios")->isChecked());
  EXPECT_TRUE(Settings::get_bool(setting::sms_use_bios));
}

TEST_F(OptionsPageTest, TheBoxesAndRadiosStoreWhatTheyShow) {
  // Revision 1 shows as the SMS2 radio, and clicking SMS1 stores 0.
  Settings::set_int(setting::sms_revision, 1);
  build();
  EXPECT_TRUE(with_text<QRadioButton>(widget.get(), "SMS2")->isChecked());
  config_test::click(box("A:sms_use_glasses"));
  EXPECT_TRUE(Settings::get_bool(setting::sms_disable_3d));
  config_test::click(box("A:sms_use_fm"));
  EXPECT_TRUE(Settings::get_bool(setting::sms_use_fm));

  QRadioButton* sms1 = with_text<QRadioButton>(widget.get(), "SMS1");
  // Pressed but released away from the radio: no click, so revision stays 1.
  config_test::press_and_drag_off(sms1);
  EXPECT_EQ(Settings::get_int(setting::sms_revision), 1);  // dragged off: not checked, not stored
  config_test::click(sms1);
  EXPECT_EQ(Settings::get_int(setting::sms_revision), 0);
}

// The shipped English text says what checking the box does.
TEST_F(OptionsPageTest, TheShippedThreeDTextSaysItDisables) {
  // The shipped English file replaces the fixture's prefixed texts for this label.
  base.add_english();
  build();
  EXPECT_TRUE(box("Disable the 3D display"));
}

// Only real language files are listed, sorted without case: "english.xml" comes before
// "Fixture.xml" although a case-sensitive sort would put the capital F first.
TEST_F(OptionsPageTest, TheListHoldsTheLanguageFilesByNameWithoutCase) {
  QFile::remove(base.path() + "language/other.xml");
  base.write("language/Fixture.xml", config_test::language_file("F:"));
  base.write("language/notes.xml", "not a language file");
  base.write("language/readme.txt", "neither");
  QDir(base.path() + "language").mkdir("folder.xml");
  build();
  EXPECT_EQ(listed(), (QStringList{"english.xml", "Fixture.xml"}));
  EXPECT_EQ(languages()->currentItem()->text(), "english.xml");
  EXPECT_EQ(Settings::get_string(setting::language_file), "english.xml");
}

TEST_F(OptionsPageTest, AnUnlistedLanguageFileLeavesNoEntryCurrent) {
  // "OTHER.xml" differs from "other.xml" only in case, so no entry becomes current, and the stored
  // name is kept as it is.
  Settings::set_string(setting::language_file, "OTHER.xml");
  build();
  EXPECT_EQ(listed(), (QStringList{"english.xml", "other.xml"}));
  EXPECT_EQ(languages()->currentItem(), nullptr);
  EXPECT_EQ(Settings::get_string(setting::language_file), "OTHER.xml");
}

// Through the configuration window, which re-translates every window.
class LanguageSwitchTest : public ConfigTest {
 protected:
  LanguageSwitchTest() {
    cgui.build();
    cgui.open_page(CGui::Options);
    list = cgui.current_page()->findChild<QListWidget*>();
  }
  ~LanguageSwitchTest() override { cgui.hide(); }
  // value(0) is null when nothing matches, and row() then gives -1, which selects nothing.
  int row_of(const QString& name) const { return list->row(list->findItems(name, Qt::MatchExactly).value(0)); }

  // Declared before `cgui`, its parent, so `cgui` is destroyed first.
  config_test::MainWindowStub main_window;
  CGui cgui{&main_window};
  QListWidget* list = nullptr;
};

TEST_F(LanguageSwitchTest, ASwitchRetranslatesEveryWindowBeforeTheSlotReturns) {
  // The setting, the stub's one retranslation and the new titles are all in place as soon as
  // setCurrentRow returns.
  list->setCurrentRow(row_of("other.xml"));
  EXPECT_EQ(Settings::get_string(setting::language_file), "other.xml");
  EXPECT_EQ(main_window.retranslations, 1);
  EXPECT_EQ(main_window.title_seen, "B:config");
  EXPECT_EQ(cgui.windowTitle(), "B:config");
  EXPECT_TRUE(with_text<QLabel>(cgui.current_page(), "B:language"));
  // A page opened after the switch is built in the new language too.
  cgui.open_page(CGui::Paths);
  EXPECT_TRUE(with_text<QLabel>(cgui.current_page(), "B:rom_path"));
  EXPECT_TRUE(boxes.boxes.empty());
}

// A file deleted after the list was made falls back to the default file at
// once: one warning, the setting and the list follow, the texts are English.
TEST_F(LanguageSwitchTest, ADeletedFileFallsBackAtOnce) {
  // The file goes after the list was filled, so its entry is still there to pick.
  ASSERT_TRUE(QFile::remove(base.path() + "language/other.xml"));
  list->setCurrentRow(row_of("other.xml"));
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].kind, MsgBox::Kind::Warning);
  EXPECT_EQ(Settings::get_string(setting::language_file), "english.xml");
  EXPECT_EQ(list->currentItem()->text(), "english.xml");
  EXPECT_EQ(language.file(), "english.xml");
  EXPECT_EQ(main_window.title_seen, "A:config");
  EXPECT_EQ(cgui.windowTitle(), "A:config");
}

}  // namespace
