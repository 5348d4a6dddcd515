// A player's session as the main window drives it: start from the recent
// entry of "config.ini", play, save a state, quit; then start again and
// load that state.
#include <gtest/gtest.h>

#include "frontend/files/recent_list.h"
#include "frontend/files/system_list.h"
#include "frontend/settings/config_file.h"
#include "frontend/settings/settings.h"
#include "tests/frontend/emulation/cart_fixture.h"

namespace {

class SessionTest : public CartTest {
 protected:
  // What the recent menu does with its first entry.
  bool start_recent() {
    QString key, path;
    if (!RecentList::split_entry(RecentList().entries().value(0), &key, &path)) return false;
    return host->load_cart(path.trimmed(), find_system(key.trimmed()));
  }
  QString config() const { return in_base(QStringLiteral("config.ini")); }
  void restart_program() {
    shell_test::fresh_settings();
    ASSERT_TRUE(ConfigFile::load(config()));
  }
};

TEST_F(SessionTest, RecentCartridgeSavedStateAndBatteryRamSurviveAQuit) {
  const QString rom = put(QStringLiteral("roms/quest.sms"), sram_game());
  base.write(QStringLiteral("config.ini"), (QStringLiteral("recent0=sms | ") + rom + QStringLiteral("\n")).toUtf8());
  restart_program();

  ASSERT_TRUE(start_recent());
  EXPECT_EQ(windows.title, QStringLiteral("quest"));
  frames(5);
  host->save_state();
  EXPECT_EQ(fakes.screens[0]->message, "Saved in 1");
  host->unload();  // the program's end
  ASSERT_TRUE(ConfigFile::save(config()));

  ASSERT_EQ(file_bytes(in_base(QStringLiteral("sram/sms/quest.srm"))).at(0), 1);
  ASSERT_TRUE(file_exists(in_base(QStringLiteral("savestate/sms/quest.sa0"))));
  EXPECT_TRUE(shell_test::read_file(config()).contains((QStringLiteral("\nrecent0 = sms | ") + rom + '\n').toUtf8()));

  restart_program();
  windows.slot_changes.clear();
  ASSERT_TRUE(start_recent());
  EXPECT_EQ(windows.slot_changes, std::vector<int>{0});
  frames(2);
  EXPECT_EQ(cart_ram()[0], 2) << "the battery RAM came back and the game counted on";
  host->load_state();
  EXPECT_EQ(fakes.screens[0]->message, "state_loaded1");
  EXPECT_EQ(cart_ram()[0], 1) << "the state holds the battery RAM as it was when saved";
  EXPECT_EQ(Settings::get_string("recent0"), QStringLiteral("sms | ") + rom);
}

}  // namespace
