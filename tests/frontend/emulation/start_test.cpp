// Starting and stopping cartridges: the BIOS each system takes, the Game
// Gear's load mode, a file that cannot be read, the recent entry and the
// cheat file.
#include <gtest/gtest.h>

#include "core/codes.h"
#include "core/emulator.h"
#include "core/system.h"
#include "frontend/cheats/cheat_list.h"
#include "frontend/settings/settings.h"
#include "tests/frontend/emulation/cart_fixture.h"

namespace {

// Set points the BIOS setting at the marker image written below, Unreadable at a path under bios/
// that is never written, and Empty leaves the setting blank.
enum class BiosPath { Set, Empty, Unreadable };
// Bios means the BIOS ran instead of the game, Warning means the game ran and exactly one
// load-error box was shown, and Nothing means the game ran with no box.
enum class Outcome { Bios, Warning, Nothing };

// One row of the BIOS table: only the setting named in the row is filled, so a row that fills
// another region's or system's path checks that this path is not read.
struct BiosCase {
  const char* system;
  int region;           // "video_region"
  bool use_bios;        // the system's "*_use_bios"
  const char* setting;  // the BIOS path setting the case fills
  BiosPath path;
  Outcome expected;
};

// Rows with use_bios off expect Nothing even with an unreadable path, so the path is not opened at
// all when the BIOS is turned off.
const BiosCase bios_cases[] = {
    {"sms", Region::Usa, true, "sms_path_us_bios", BiosPath::Set, Outcome::Bios},
    {"sms", Region::Europe, true, "sms_path_us_bios", BiosPath::Set, Outcome::Bios},
    {"sms", Region::Japan, true, "sms_path_jp_bios", BiosPath::Set, Outcome::Bios},
    // Each region has its own BIOS: the other region's is never taken.
    {"sms", Region::Japan, true, "sms_path_us_bios", BiosPath::Set, Outcome::Nothing},
    {"sms", Region::Usa, true, "sms_path_jp_bios", BiosPath::Set, Outcome::Nothing},
    {"sms", Region::Usa, true, "sms_path_us_bios", BiosPath::Empty, Outcome::Nothing},
    {"sms", Region::Usa, true, "sms_path_us_bios", BiosPath::Unreadable, Outcome::Warning},
    {"sms", Region::Japan, true, "sms_path_jp_bios", BiosPath::Unreadable, Outcome::Warning},
    {"sms", Region::Usa, false, "sms_path_us_bios", BiosPath::Set, Outcome::Nothing},
    {"sms", Region::Usa, false, "sms_path_us_bios", BiosPath::Unreadable, Outcome::Nothing},
    // The Game Gear has one BIOS, whatever the region.
    {"gg", Region::Usa, true, "gg_path_jp_bios", BiosPath::Set, Outcome::Bios},
    {"gg", Region::Europe, true, "gg_path_jp_bios", BiosPath::Set, Outcome::Bios},
    {"gg", Region::Japan, true, "gg_path_jp_bios", BiosPath::Unreadable, Outcome::Warning},
    {"gg", Region::Usa, true, "gg_path_jp_bios", BiosPath::Empty, Outcome::Nothing},
    {"gg", Region::Usa, false, "gg_path_jp_bios", BiosPath::Set, Outcome::Nothing},
    {"gg", Region::Usa, true, "sms_path_us_bios", BiosPath::Set, Outcome::Nothing},
    // The SG-1000 has no BIOS.
    {"sg", Region::Japan, true, "sms_path_jp_bios", BiosPath::Set, Outcome::Nothing},
    {"sg", Region::Usa, true, "sms_path_us_bios", BiosPath::Unreadable, Outcome::Nothing},
};

// Adds nothing to CartTest; it only gives these start and stop tests their own name.
class StartTest : public CartTest {};

// Each row starts from fresh settings, fills one path, starts a game and reads marker bytes in
// work RAM to see whether the BIOS or the game ran.
TEST_F(StartTest, BiosIsTakenWarnedAboutOrLeftOutBySystemRegionSettingAndFile) {
  const QString bios = put(QStringLiteral("bios/marker.bin"), marker_bios());
  for (const BiosCase& c : bios_cases) {
    SCOPED_TRACE(std::string(c.system) + " region " + std::to_string(c.region) + " " + c.setting +
                 (c.use_bios ? " on" : " off") + " path " + std::to_string(int(c.path)));
    // Without this reset, a path filled by an earlier row would still be set and could turn a
    // later Nothing row into Bios.
    shell_test::fresh_settings();
    // Cleared so the box check below counts only this row's boxes.
    boxes.boxes.clear();
    Settings::set_int(setting::video_region, c.region);
    const bool game_gear = c.system == std::string("gg");
    // Only the Game Gear reads gg_use_bios; the sms and sg rows both set sms_use_bios.
    Settings::set_bool(game_gear ? QStringLiteral("gg_use_bios") : QStringLiteral("sms_use_bios"), c.use_bios);
    Settings::set_string(c.setting, c.path == BiosPath::Set          ? bios
                                    : c.path == BiosPath::Unreadable ? in_base(QStringLiteral("bios/missing.bin"))
                                                                     : QString());
    // The SG-1000 game stands in for its system; the others run the battery-RAM game.
    const QString rom = c.system == std::string("sg")
                            ? put(QStringLiteral("roms/game.sg"), test_rom("sg1000/mojon_che_man_ntsc.sg"))
                            : put(QStringLiteral("roms/game.") + c.system, sram_game());
    ASSERT_TRUE(start(rom, c.system));
    frames(2);

    // Byte 0 of work RAM equals bios_ran only when the marker BIOS ran, and byte 1 equals game_ran
    // only when the battery-RAM game ran.
    const bool bios_started = work_ram()[0] == bios_ran;
    EXPECT_EQ(bios_started, c.expected == Outcome::Bios);
    // The SG-1000 row runs a real game that writes no game_ran mark, so only the BIOS byte is
    // checked for it.
    if (c.system != std::string("sg")) {
      EXPECT_EQ(work_ram()[1] == game_ran, c.expected != Outcome::Bios);
    }
    if (c.expected == Outcome::Warning) {
      // An unreadable BIOS is only a warning: the box names the missing path and ends with
      // bios_not_loaded, and the game still runs.
      EXPECT_EQ(box_texts(),
                std::vector<QString>{"bios error Warning: load_error:\n" + in_base(QStringLiteral("bios/missing.bin")) +
                                     "\nthe file does not exist\nbios_not_loaded"});
    } else {
      EXPECT_TRUE(boxes.boxes.empty());
    }
    // Stopped between rows so that each start begins with nothing running.
    host->unload();
  }
}

// Power is not a cartridge start: the console options changed while a game
// runs wait for the next start, as the options page says.
TEST_F(StartTest, ConsoleOptionsChangedWhileAGameRunsWaitForTheNextStart) {
  const QString rom = put(QStringLiteral("roms/game.sms"), sram_game());
  // Reads the three console options from unit 1; revision is cast so that all three fit in one
  // vector of ints.
  const auto options = [] {
    return std::vector<int>{System::unit1.fm, System::unit1.disable_3d, int(System::unit1.revision)};
  };
  ASSERT_TRUE(start(rom, "sms"));
  const std::vector<int> started = options();
  // With the defaults, FM is off, 3D is off and the revision is 1.
  ASSERT_EQ(started, (std::vector<int>{false, false, 1}));
  Settings::set_bool(setting::sms_use_fm, true);
  Settings::set_bool(setting::sms_disable_3d, true);
  Settings::set_int(setting::sms_revision, 0);
  // Power restarts the running game but keeps the options applied at its start.
  host->power();
  EXPECT_EQ(options(), started);
  host->unload();
  // Only a new cartridge start reads the changed settings, giving FM on, 3D on and revision 0.
  ASSERT_TRUE(start(rom, "sms"));
  EXPECT_EQ(options(), (std::vector<int>{true, true, 0}));
  host->unload();
}

// as_sms and linked are the results the row expects, not inputs.
struct ModeCase {
  const char* file;
  int link;  // "gg_gear_to_gear"
  bool as_sms;
  bool linked;
};

TEST_F(StartTest, GameGearLoadModeFollowsTheExtensionThenTheLinkSetting) {
  // Only lower-case ".sms" runs as a Master System game; ".SMS" behaves like ".gg", so the
  // extension match is case-sensitive.
  const ModeCase cases[] = {
      {"game.sms", 0, true, false},
      {"game.sms", 1, true, false},
      {"game.SMS", 0, false, false},
      {"game.SMS", 1, false, true},
      {"game.gg", 0, false, false},
      {"game.gg", 1, false, true},
      // The link is on at 1 only, as everywhere else.
      {"game.gg", 2, false, false},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " link " + std::to_string(c.link));
    Settings::set_int(setting::gg_gear_to_gear, c.link);
    ASSERT_TRUE(start(put(QStringLiteral("roms/") + c.file, sram_game()), "gg"));
    EXPECT_EQ(System::unit1.runs_as_sms(), c.as_sms);
    EXPECT_EQ(System::unit1.link_mode, c.linked);
    frames(4);  // the second unit trails the first by more than two frames
    EXPECT_EQ(fakes.screens[1]->presents > 0, c.linked) << "only linked units draw on screen 2";
    host->unload();
    // The draw counter is reset so the next row's screen-2 check sees only its own frames.
    fakes.screens[1]->presents = 0;
  }
  // Restored so that later tests start with the link off.
  Settings::set_int(setting::gg_gear_to_gear, 0);
}

TEST_F(StartTest, UnreadableFileGivesTheErrorBoxAndStartsNothing) {
  // A missing file makes start return false and leaves no title, no running game and no recent
  // entry.
  EXPECT_FALSE(start(in_base(QStringLiteral("roms/none.sms")), "sms"));
  EXPECT_EQ(box_texts(), std::vector<QString>{"Vantrel Error: load_error:\n" +
                                              in_base(QStringLiteral("roms/none.sms")) + "\nthe file does not exist"});
  EXPECT_FALSE(host->is_running());
  EXPECT_TRUE(windows.title.isEmpty());
  EXPECT_TRUE(Settings::get_string("recent0").isEmpty());
}

// A failed start still stops the running cartridge first, so its battery save and cheat file are
// written before the error box.
TEST_F(StartTest, LoadErrorAfterARunningCartridgeFirstSavesItsBatteryRamAndCheats) {
  ASSERT_TRUE(start(put(QStringLiteral("roms/game.sms"), sram_game()), "sms"));
  frames(2);
  // The code has the form "address:value"; the last argument makes it active at once.
  ASSERT_TRUE(CheatList::instance().add(QStringLiteral("00c000:12"), QStringLiteral("lives"), true));

  EXPECT_FALSE(start(in_base(QStringLiteral("roms/none.sms")), "sms"));
  EXPECT_FALSE(host->is_running());
  EXPECT_EQ(box_texts(), std::vector<QString>{"Vantrel Error: load_error:\n" +
                                              in_base(QStringLiteral("roms/none.sms")) + "\nthe file does not exist"});
  const std::vector<std::uint8_t> srm = file_bytes(in_base(QStringLiteral("sram/game.srm")));
  ASSERT_EQ(srm.size(), default_sram_size);
  // Two frames leave the game's save counter at 1, and that value reaches the file.
  EXPECT_EQ(srm[0], 1);
  // Each cheat line is written as code, a bar, then the description.
  EXPECT_EQ(shell_test::read_file(in_base(QStringLiteral("cheat/game.cht"))), QByteArray("00c000:12|lives\n"));
  // The host names only a cartridge that starts; the old name stays until
  // the main window puts its own title back.
  EXPECT_EQ(windows.title, QStringLiteral("game"));
  EXPECT_FALSE(windows.cheat_edits);
}

TEST_F(StartTest, RecentEntryIsAddedOnceAsKeyAndPath) {
  const QString first = put(QStringLiteral("roms/first.sms"), sram_game());
  const QString second = put(QStringLiteral("roms/second.gg"), sram_game());
  ASSERT_TRUE(start(first, "sms"));
  // Starting the same path again adds nothing, so recent1 stays empty.
  ASSERT_TRUE(start(first, "sms"));
  EXPECT_EQ(Settings::get_string("recent0"), QStringLiteral("sms | ") + first);
  EXPECT_TRUE(Settings::get_string("recent1").isEmpty());
  ASSERT_TRUE(start(second, "gg"));
  EXPECT_EQ(Settings::get_string("recent0"), QStringLiteral("gg | ") + second);
  EXPECT_EQ(Settings::get_string("recent1"), QStringLiteral("sms | ") + first);
  // Back to the first: already listed, so it keeps its place.
  ASSERT_TRUE(start(first, "sms"));
  EXPECT_EQ(Settings::get_string("recent0"), QStringLiteral("gg | ") + second);
}

TEST_F(StartTest, CheatFileIsReadAtStartAndWrittenAtStop) {
  // A one-line cheat file: code 00c000:34 with description x.
  put(QStringLiteral("cheat/game.cht"), {'0', '0', 'c', '0', '0', '0', ':', '3', '4', '|', 'x', '\n'});
  ASSERT_TRUE(start(put(QStringLiteral("roms/game.sms"), sram_game()), "sms"));
  // Loading the list turns cheat editing on and refreshes the cheat page exactly once.
  EXPECT_EQ(CheatList::instance().count(), 1);
  EXPECT_TRUE(windows.cheat_edits);
  EXPECT_EQ(windows.cheat_page_refreshes, 1);

  // An active code reaches the core's table: the game reads 0x34 at 0xC000.
  ASSERT_TRUE(CheatList::instance().toggle(0));
  frames(1);
  EXPECT_EQ(System::unit1.bus.read(0xC000), 0x34);
  // Removing the only code empties the list, so the stop deletes the file instead of writing it.
  ASSERT_TRUE(CheatList::instance().remove(0));
  host->unload();
  EXPECT_FALSE(file_exists(in_base(QStringLiteral("cheat/game.cht")))) << "an emptied list deletes its file";
  EXPECT_FALSE(windows.cheat_edits);
  EXPECT_EQ(CheatList::instance().count(), 0);
}

// Stopping on a fresh fixture must create neither the sram nor the cheat folder.
TEST_F(StartTest, StopWithNothingRunningTouchesNoFile) {
  host->unload();
  EXPECT_FALSE(file_exists(in_base(QStringLiteral("sram"))));
  EXPECT_FALSE(file_exists(in_base(QStringLiteral("cheat"))));
  EXPECT_FALSE(host->is_running());
}

}  // namespace
