// The paths page: each row shows, chooses and clears the setting of its own
// kind for the selected console, and only rows whose setting exists show.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>

#include "frontend/config_window/paths_page.h"
#include "frontend/files/system_folder.h"
#include "frontend/settings/settings.h"
#include "frontend/support/base_path.h"
#include "tests/frontend/config_window/config_fixture.h"

namespace {

using config_test::with_text;

// One record per dialog the page asks for through the seam: its kind, its title and the path it
// opens at, so each row's dialog can be checked against the `rows` table.
struct DialogCall {
  PathsGui::Dialog kind;
  QString title, start;
};

// The constructor installs the dialog seam before `build()`, so every select button reaches the
// lambda instead of a real dialog. The lambda logs the call and returns `answer` as the chosen
// path; an empty `answer` acts as a cancelled dialog.
class PathsPageTest : public ConfigTest {
 protected:
  PathsPageTest() {
    PathsGui::set_dialog_seam([this](PathsGui::Dialog kind, const QString& title, const QString& start) {
      dialogs.push_back({kind, title, start});
      return answer;
    });
    page.build();
    // The fixture deletes the page's widget when the test ends, through this pointer.
    widget.reset(page.widget());
    widget->show();
  }
  // The seam's lambda captures `this`, so it is cleared here; a later call would otherwise reach a
  // destroyed fixture.
  ~PathsPageTest() override { PathsGui::set_dialog_seam(nullptr); }

  QComboBox* selector() const { return widget->findChild<QComboBox*>(); }
  // Rows top to bottom: cartridge images, battery RAM, save states, cheats,
  // Japanese BIOS, export BIOS.
  QLineEdit* field(int row) const { return widget->findChildren<QLineEdit*>().at(row); }
  QPushButton* select(int row) const { return button(row, 1); }
  QPushButton* reset(int row) const { return button(row, 2); }
  // A row's buttons are found by their place beside its field: offset 1 is select, offset 2 is
  // default. `qobject_cast` yields null if that neighbour is not a push button.
  QPushButton* button(int row, int offset) const {
    return qobject_cast<QPushButton*>(config_test::row_neighbour(field(row), offset));
  }
  // Visibility is judged relative to the page widget, so a row hidden for the current console
  // counts as not shown whatever the top window's state.
  bool row_shown(int row) const { return field(row)->isVisibleTo(widget.get()); }

  PathsGui page;
  std::unique_ptr<QWidget> widget;
  std::vector<DialogCall> dialogs;
  QString answer;
};

// One expectation per path row. `kind` is appended to the console key to form the setting name:
// "gg" + "_path_sram" gives "gg_path_sram".
struct Row {
  int index;
  const char* kind;  // the part of the setting name after the system key
  const char* title;
  PathsGui::Dialog dialog;
};

const Row rows[] = {
    {0, "_path_rom", "A:rom_path", PathsGui::Dialog::Folder},
    {1, "_path_sram", "A:sram_path", PathsGui::Dialog::Folder},
    {2, "_path_savestate", "A:savestate_path", PathsGui::Dialog::Folder},
    {3, "_path_cheat", "A:cheat_path", PathsGui::Dialog::Folder},
    {4, "_path_jp_bios", "A:bios_jp", PathsGui::Dialog::File},
    {5, "_path_us_bios", "A:bios_us", PathsGui::Dialog::File},
};

struct System {
  int selector_row;
  const char* key;
  bool jp, us;
};

// `selector_row` is the console's index in the combo box. `jp` and `us` say whether it has each
// BIOS row: sms has both, gg only the Japanese one, sg neither.
const System systems[] = {{0, "sms", true, true}, {1, "gg", true, false}, {2, "sg", false, false}};

TEST_F(PathsPageTest, EachConsoleShowsOnlyItsBiosRows) {
  // Visiting gg, then sg, then sms hides the Japanese row and then shows it again, so a page that
  // only ever added rows would fail.
  for (const System& s : {systems[1], systems[2], systems[0]}) {
    SCOPED_TRACE(s.key);
    selector()->setCurrentIndex(s.selector_row);
    for (int row = 0; row < 4; ++row) EXPECT_TRUE(row_shown(row));
    EXPECT_EQ(row_shown(4), s.jp);
    EXPECT_EQ(row_shown(5), s.us);
  }
}

// The selector's fixed width must not cut a console's name in the desktop's
// font (at 80 pixels "Game Gear" showed as "Game G").
TEST_F(PathsPageTest, TheSelectorShowsEachConsolesWholeName) {
  for (const System& s : systems) {
    selector()->setCurrentIndex(s.selector_row);
    // The edit field's rect is taken with the same style options a non-editable combo paints with.
    // It must be at least as wide as the current name's advance in the widget's font.
    QStyleOptionComboBox option;
    option.initFrom(selector());
    option.editable = false;
    const QRect text_area =
        selector()->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, selector());
    const QString name = selector()->currentText();
    EXPECT_GE(text_area.width(), selector()->fontMetrics().horizontalAdvance(name)) << name.toStdString();
  }
}

// Every select and default button of every console lands on its own setting
// only, and each dialog has its row's title and kind.
TEST_F(PathsPageTest, EachButtonActsOnItsOwnSetting) {
  for (const System& s : systems) {
    selector()->setCurrentIndex(s.selector_row);
    for (const Row& r : rows) {
      // Skips the BIOS rows this console does not show.
      if ((r.index == 4 && !s.jp) || (r.index == 5 && !s.us)) continue;
      const QString key = QString::fromLatin1(s.key) + QLatin1String(r.kind);
      SCOPED_TRACE(key.toStdString());
      // A distinct answer per key means the stored value proves which setting the dialog's result
      // reached.
      answer = "/chosen/" + key;
      dialogs.clear();
      auto before = config_test::snapshot();
      config_test::click(select(r.index));
      // Exactly one setting may change per click, and it must be the row's own.
      EXPECT_EQ(config_test::changed(before, config_test::snapshot()), QStringList{key});
      EXPECT_EQ(Settings::get_string(key), answer);
      EXPECT_EQ(field(r.index)->text(), answer);
      ASSERT_EQ(dialogs.size(), 1u);
      EXPECT_EQ(dialogs[0].kind, r.dialog);
      EXPECT_EQ(dialogs[0].title, r.title);
      EXPECT_EQ(dialogs[0].start, base.path());

      before = config_test::snapshot();
      config_test::click(reset(r.index));
      EXPECT_EQ(config_test::changed(before, config_test::snapshot()), QStringList{key});
      // The default button stores an empty string, not a path.
      EXPECT_EQ(Settings::get_string(key), "");
    }
  }
}

// Each console keeps its files in a folder of its own, and the page shows
// the very folder its files go to ("app/" standing for the data folder).
TEST_F(PathsPageTest, AnEmptyFolderShowsTheConsolesOwnDefaultFolder) {
  // Indexed by `selector_row`, then by the field row minus one (rows 1–3).
  const char* shown[3][3] = {{"app/sram/sms", "app/savestate/sms", "app/cheat/sms"},
                             {"app/sram/gg", "app/savestate/gg", "app/cheat/gg"},
                             {"app/sram/sg", "app/savestate/sg", "app/cheat/sg"}};
  const char* kinds[] = {"sram", "savestate", "cheat"};
  for (const System& s : systems) {
    SCOPED_TRACE(s.key);
    selector()->setCurrentIndex(s.selector_row);
    // The cartridge-image row shows nothing when its setting is empty.
    EXPECT_EQ(field(0)->text(), "");
    for (int row = 1; row <= 3; ++row) {
      EXPECT_EQ(field(row)->text(), QString::fromLatin1(shown[s.selector_row][row - 1]));
      // "app/" is 4 characters, so `mid(4)` of "app/sram/gg" gives "sram/gg". With `base_path`
      // prepended, it must equal `system_folder("gg", "sram")`, the folder the files really use.
      EXPECT_EQ(base_path + field(row)->text().mid(4),
                system_folder(QString::fromLatin1(s.key), QString::fromLatin1(kinds[row - 1])));
    }
  }
  selector()->setCurrentIndex(0);
  answer = "/saves/sms";
  config_test::click(select(1));
  EXPECT_EQ(field(1)->text(), "/saves/sms");
  config_test::click(reset(1));
  EXPECT_EQ(field(1)->text(), "app/sram/sms");
  EXPECT_EQ(Settings::get_string(setting::sms_path_sram), "");
}

TEST_F(PathsPageTest, CancellingChangesNothingAndADialogStartsAtTheValue) {
  Settings::set_string(setting::gg_path_jp_bios, "/bios/gg.bin");
  selector()->setCurrentIndex(1);
  EXPECT_EQ(field(4)->text(), "/bios/gg.bin");
  // An empty answer stands for cancel: none of the five select clicks may change a setting.
  answer = "";
  const auto before = config_test::snapshot();
  for (int row : {0, 1, 2, 3, 4}) config_test::click(select(row));
  EXPECT_TRUE(config_test::changed(before, config_test::snapshot()).isEmpty());
  // The last click was row 4, whose setting holds "/bios/gg.bin", so that dialog opens at the
  // stored value.
  EXPECT_EQ(dialogs.back().start, "/bios/gg.bin");
  EXPECT_EQ(field(4)->text(), "/bios/gg.bin");
}

TEST_F(PathsPageTest, APressDraggedOffAButtonDoesNothing) {
  Settings::set_string(setting::sms_path_cheat, "/cheats");
  page.retranslate();
  // A press released off the button is no click: the cheat path keeps its value and no dialog
  // opens.
  config_test::press_and_drag_off(reset(3));
  config_test::press_and_drag_off(select(3));
  EXPECT_EQ(Settings::get_string(setting::sms_path_cheat), "/cheats");
  EXPECT_TRUE(dialogs.empty());
}

TEST_F(PathsPageTest, SwitchingConsolesShowsEachOnesValues) {
  Settings::set_string(setting::sms_path_rom, "/roms/sms");
  Settings::set_string(setting::sg_path_rom, "/roms/sg");
  Settings::set_string(setting::sg_path_cheat, "/cheats/sg");
  page.retranslate();
  EXPECT_EQ(field(0)->text(), "/roms/sms");
  selector()->setCurrentIndex(2);
  EXPECT_EQ(field(0)->text(), "/roms/sg");
  EXPECT_EQ(field(3)->text(), "/cheats/sg");
  // sg has no Japanese BIOS row, so its field stays empty.
  EXPECT_EQ(field(4)->text(), "");
  selector()->setCurrentIndex(0);
  EXPECT_EQ(field(0)->text(), "/roms/sms");
  // sms's unset cheat path shows its own default folder; sg's "/cheats/sg" does not carry over.
  EXPECT_EQ(field(3)->text(), "app/cheat/sms");
}

TEST_F(PathsPageTest, CaptionsAndButtonsComeFromTheLanguage) {
  for (const char* text : {"A:rom_path", "A:sram_path", "A:state_path", "A:cheat_path", "A:bios_jp", "A:bios_us"})
    EXPECT_TRUE(with_text<QLabel>(widget.get(), text)) << text;
  // Row 5's buttons stand for all rows, since every row is built with the same select and default
  // texts.
  EXPECT_EQ(select(5)->text(), "A:select");
  EXPECT_EQ(reset(5)->text(), "A:default");
}

}  // namespace
