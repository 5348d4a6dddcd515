// The cheats page over the cheat list and the real core's cheat table.
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "frontend/cheats/cheat_list.h"
#include "frontend/config_window/cheats_page.h"
#include "frontend/settings/settings.h"
#include "tests/frontend/config_window/config_fixture.h"

namespace {

class CheatsPageTest : public ConfigTest {
 protected:
  CheatsPageTest() {
    // The cheat list is shared by all tests. An empty name clears it, here and in the destructor,
    // so each test starts with no codes.
    list.load(QString(), QStringLiteral("sms"));  // empty
    gui.build();
    gui.enable_edits(true);
  }
  ~CheatsPageTest() override { list.load(QString(), QStringLiteral("sms")); }

  void type(const QString& code, const QString& description) {
    gui.code_field()->setText(code);
    gui.description_field()->setText(description);
  }
  QTreeWidgetItem* item(int r) const { return gui.code_tree()->topLevelItem(r); }
  void select(int r) { gui.code_tree()->setCurrentItem(item(r)); }
  QStringList warnings() const {
    QStringList texts;
    // Warnings are the texts of the message boxes shown, in order.
    for (const auto& box : boxes.boxes) texts << box.text;
    return texts;
  }
  // `n` valid codes, the first `active` of them switched on.
  void fill(int n, int active) {
    // The codes are "00C0" plus two hex digits of i and ":01". Only those with i < active are
    // switched on.
    for (int i = 0; i < n; ++i)
      ASSERT_TRUE(list.add(QStringLiteral("00C0%1:01").arg(i, 2, 16, QLatin1Char('0')), "", i < active));
    gui.refresh();
  }

  CheatList& list = CheatList::instance();
  CheatsGui gui;
};

TEST_F(CheatsPageTest, AnInvalidCodeKeepsTheFields) {
  // "00C0FF:0" lacks a value digit. It is refused, and the typed fields are kept so they can be
  // corrected.
  type("00C0FF:0", "almost");
  gui.add_button()->click();
  EXPECT_EQ(warnings(), QStringList{"cheat_invalid"});
  EXPECT_EQ(gui.code_field()->text(), "00C0FF:0");
  EXPECT_EQ(gui.description_field()->text(), "almost");
  EXPECT_EQ(list.count(), 0);
}

TEST_F(CheatsPageTest, AValidCodeIsListedSwitchedOff) {
  type("ABC-DEF-0B2", "lives");
  gui.add_button()->click();
  EXPECT_TRUE(warnings().isEmpty());
  ASSERT_EQ(gui.code_tree()->topLevelItemCount(), 1);
  // A newly added code starts switched off ("no"), and both fields are cleared for the next code.
  EXPECT_EQ(item(0)->text(0), "no");
  EXPECT_EQ(item(0)->text(1), "ABC-DEF-0B2");
  EXPECT_EQ(item(0)->text(2), "lives");
  EXPECT_TRUE(gui.code_field()->text().isEmpty());
  EXPECT_TRUE(gui.description_field()->text().isEmpty());
}

TEST_F(CheatsPageTest, TheTwentyFirstActiveCodeIsRefusedAndNothingChanges) {
  // Twenty codes are already active, so switching on row 20 is refused. The row and the typed
  // fields stay as they were.
  fill(21, 20);
  select(20);
  type("00C0FF:01", "typed");
  gui.activate_button()->click();
  EXPECT_EQ(warnings(), QStringList{"cheat_active_limit"});
  EXPECT_FALSE(list.entry(20).active);
  EXPECT_EQ(item(20)->text(0), "no");
  EXPECT_EQ(gui.code_field()->text(), "00C0FF:01");
  EXPECT_EQ(gui.description_field()->text(), "typed");
  // A new code comes in switched off, and an edit keeps the flag: both pass.
  gui.add_button()->click();
  EXPECT_EQ(list.count(), 22);
  select(0);
  type("00C100:02", "edited");
  gui.edit_button()->click();
  EXPECT_TRUE(list.entry(0).active);
  EXPECT_EQ(item(0)->text(0), "yes");
  EXPECT_EQ(item(0)->text(1), "00C100:02");
  EXPECT_EQ(warnings().size(), 1);
}

TEST_F(CheatsPageTest, ADoubleClickTogglesOnceHoweverOftenTheTreeWasRefreshed) {
  fill(2, 0);
  // Repeated refreshes must not answer one activation more than once, or a double-click would
  // toggle twice and leave the code as it was.
  for (int i = 0; i < 4; ++i) gui.refresh();
  select(1);
  emit gui.code_tree()->itemActivated(item(1), 0);
  EXPECT_TRUE(list.entry(1).active);
  EXPECT_EQ(item(1)->text(0), "yes");
  emit gui.code_tree()->itemActivated(item(1), 0);
  EXPECT_EQ(item(1)->text(0), "no");
}

TEST_F(CheatsPageTest, AClickCopiesTheCodeIntoTheFields) {
  ASSERT_TRUE(list.add("00C0-FF01", "x", false));
  gui.refresh();
  select(0);
  emit gui.code_tree()->itemClicked(item(0), 0);
  EXPECT_EQ(gui.code_field()->text(), "00C0-FF01");
  EXPECT_EQ(gui.description_field()->text(), "x");
}

TEST_F(CheatsPageTest, WithoutASelectionDeleteAndEditWarn) {
  fill(1, 0);
  gui.code_tree()->setCurrentItem(nullptr);
  gui.delete_button()->click();
  gui.edit_button()->click();
  // Activating without a selection gives no warning, so only two warnings appear.
  gui.activate_button()->click();  // does nothing
  EXPECT_EQ(warnings(), (QStringList{"cheat_select", "cheat_select"}));
  EXPECT_EQ(list.count(), 1);
  select(0);
  gui.delete_button()->click();
  EXPECT_EQ(list.count(), 0);
  EXPECT_EQ(gui.code_tree()->topLevelItemCount(), 0);
}

TEST_F(CheatsPageTest, AHundredCodesAreTheLimit) {
  fill(100, 0);
  type("00C0FF:01", "one more");
  gui.add_button()->click();
  EXPECT_EQ(warnings(), QStringList{"cheat_limit"});
  EXPECT_EQ(list.count(), 100);
}

TEST_F(CheatsPageTest, ADescriptionTheFileCannotKeepIsToldApart) {
  // A description of 1100 characters gets its own warning, not the general cheat_invalid one.
  type("00C0FF:01", QString(1100, 'x'));
  gui.add_button()->click();
  EXPECT_EQ(warnings(), QStringList{"cheat_description_invalid"});
}

// The tree holds a row for every code the list holds, also from a file
// longer than the page's limit.
TEST_F(CheatsPageTest, ALongCheatFileLoadsWithoutFault) {
  QByteArray file;
  for (int i = 0; i < 101; ++i)
    file += QStringLiteral("00C0%1:01|line %2\n").arg(i % 256, 2, 16, QLatin1Char('0')).arg(i).toLatin1();
  base.write("cheat/sms/Game.cht", file);
  Settings::set_string(setting::sms_path_cheat, QString());
  list.load("Game", "sms");
  gui.refresh();
  EXPECT_EQ(list.count(), CheatList::kMaxEntries);
  EXPECT_EQ(gui.code_tree()->topLevelItemCount(), list.count());
  EXPECT_EQ(item(99)->text(2), "line 99");
}

TEST_F(CheatsPageTest, EditsOnlyWhileACartridgeRuns) {
  type("a", "b");
  // Turning edits off also empties both fields.
  gui.enable_edits(false);
  EXPECT_FALSE(gui.add_button()->isEnabled());
  EXPECT_FALSE(gui.code_tree()->isEnabled());
  EXPECT_TRUE(gui.code_field()->text().isEmpty());
  EXPECT_TRUE(gui.description_field()->text().isEmpty());
}

}  // namespace
