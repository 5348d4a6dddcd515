// Each console's own saves under the default folders: one title's versions
// for two consoles (a Master System and a Game Gear game of one name, an
// SG-1000 game played on the SG-1000 and in the Master System) never meet in
// a battery file, a state slot or a cheat list. A save that the folder all
// consoles shared kept is read from there and written to the console's own
// place from then on, the old file left as it was; a folder the player chose
// stays as it is.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

#include "core/codes.h"
#include "core/emulator.h"
#include "frontend/cheats/cheat_list.h"
#include "frontend/settings/settings.h"
#include "tests/frontend/emulation/cart_fixture.h"

namespace {

struct Console {
  const char* system;
  const char* rom;  // under the base folder
  bool battery;     // whether the game keeps a battery save
};

class SystemSavesTest : public CartTest {
 protected:
  const std::string& message() const { return fakes.screens[0]->message; }

  QString put_rom(const Console& c) {
    return put(QString::fromLatin1(c.rom), c.battery ? sram_game() : test_rom("sg1000/mojon_che_man_ntsc.sg"));
  }

  // Starts the game, lets it count its start, and says what it found of
  // its saves: its count, whether slot 1 holds a state, its cheat codes.
  struct Found {
    int count = 0;  // 0 for a game without a battery save
    bool state = false;
    QStringList cheats;
  };
  Found start_and_look(const Console& c) {
    Found found;
    EXPECT_TRUE(start(put_rom(c), c.system));
    frames(2);
    if (c.battery) found.count = cart_ram()[0];
    found.state = windows.slot_stamps[0] != 0;
    const CheatList& list = CheatList::instance();
    for (int i = 0; i < list.count(); ++i) found.cheats << list.entry(i).code;
    return found;
  }

  // Saves slot 1, adds the cheat `code` and stops.
  void save_all(const char* code) {
    Settings::set_int(setting::save_slot, 0);
    host->save_state();
    EXPECT_EQ(message(), "Saved in 1");
    ASSERT_TRUE(CheatList::instance().add(QString::fromLatin1(code), QStringLiteral("mine"), false));
    host->unload();
  }

  void remove_saves() const {
    for (const char* kind : {"sram", "savestate", "cheat"})
      QDir(in_base(QString::fromLatin1(kind))).removeRecursively();
  }
};

TEST_F(SystemSavesTest, OneTitleOnTwoConsolesNeverSharesASave) {
  struct Case {
    const char* what;
    Console first, second;
  };
  const Case cases[] = {
      {"Master System, then Game Gear", {"sms", "roms/Title.sms", true}, {"gg", "roms/Title.gg", true}},
      {"Game Gear, then Master System", {"gg", "roms/Title.gg", true}, {"sms", "other roms/Title.sms", true}},
      {"SG-1000 game in the Master System, then the SG-1000",
       {"sms", "roms/man.sg", false},
       {"sg", "roms/man.sg", false}},
      {"SG-1000, then the same game in the Master System", {"sg", "roms/man.sg", false}, {"sms", "roms/man.sg", false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    remove_saves();
    start_and_look(c.first);
    save_all("00c000:01");

    const Found second = start_and_look(c.second);
    EXPECT_EQ(second.count, c.second.battery ? 1 : 0) << "the other console's battery save was read";
    EXPECT_FALSE(second.state) << "the other console's state is in the slot";
    EXPECT_TRUE(second.cheats.isEmpty()) << "the other console's cheat list was read";
    host->load_state();
    EXPECT_EQ(message(), "state_error_load1");
    save_all("00c000:02");

    const Found first = start_and_look(c.first);
    EXPECT_EQ(first.count, c.first.battery ? 2 : 0) << "the game counted on from its own save";
    EXPECT_TRUE(first.state);
    EXPECT_EQ(first.cheats, QStringList{"00c000:01"});
    host->unload();
  }
}

// The folders every console shared before: "sram", "cheat" under the base
// folder.
TEST_F(SystemSavesTest, ASaveTheSharedFolderKeptIsReadThenWrittenToItsOwnPlace) {
  const Console sms{"sms", "roms/game.sms", true};
  const Console gg{"gg", "roms/game.gg", true};
  std::vector<std::uint8_t> old_save(default_sram_size);
  old_save[0] = 5;
  const QByteArray old_cheats = "00c000:34|old\n";
  struct Case {
    const char* what;
    bool battery, cheats;
  };
  const Case cases[] = {
      {"battery save", true, false},
      {"cheat list", false, true},
      {"both", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    remove_saves();
    const QString srm = c.battery ? put(QStringLiteral("sram/game.srm"), old_save) : QString();
    const QString cht = c.cheats ? base.write(QStringLiteral("cheat/game.cht"), old_cheats) : QString();

    Found found = start_and_look(sms);
    EXPECT_EQ(found.count, c.battery ? 6 : 1);
    EXPECT_EQ(found.cheats, c.cheats ? QStringList{"00c000:34"} : QStringList{});
    if (c.cheats) {
      ASSERT_TRUE(CheatList::instance().remove(0));
    }
    host->unload();

    // Its own place answers from now on: the count goes on from its own
    // file, and the list emptied stays empty.
    found = start_and_look(sms);
    EXPECT_EQ(found.count, c.battery ? 7 : 2);
    EXPECT_TRUE(found.cheats.isEmpty());
    host->unload();

    // The old files are as they were, for the other console's game too.
    if (c.battery) {
      EXPECT_EQ(file_bytes(srm), old_save);
    }
    if (c.cheats) {
      EXPECT_EQ(shell_test::read_file(cht), old_cheats);
    }
    found = start_and_look(gg);
    EXPECT_EQ(found.count, c.battery ? 6 : 1);
    EXPECT_EQ(found.cheats, c.cheats ? QStringList{"00c000:34"} : QStringList{});
    host->unload();
  }
}

// A state the shared folder kept is this game's only when the core would
// load it into this game: made from this cartridge, or made before states
// named their cartridge and of this one's length. Any other is no state of
// this game's slot, and the slot's next save goes to its own place.
TEST_F(SystemSavesTest, AStateTheSharedFolderKeptIsOfferedOnlyWhenItIsThisGames) {
  struct Case {
    const char* what;
    Console maker;
    bool before_states_named_their_game;
    Console player;
    bool offered;
  };
  const Console sms{"sms", "roms/game.sms", true};
  const Console sg_in_sms{"sms", "roms/man.sg", false};
  const Console sg{"sg", "roms/man.sg", false};
  const Case cases[] = {
      {"this game's state", sms, false, sms, true},
      {"this game's state from before", sms, true, sms, true},
      {"the Game Gear version's state", {"gg", "roms/game.gg", true}, false, sms, false},
      {"the SG-1000's state from before, the game in the Master System", sg, true, sg_in_sms, false},
      {"the Master System's state, the game on the SG-1000", sg_in_sms, false, sg, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    remove_saves();
    ASSERT_TRUE(start(put_rom(c.maker), c.maker.system));
    frames(2);
    std::vector<std::uint8_t> image(Emulator::state_capacity());
    std::uint32_t length = 0;
    ASSERT_EQ(Emulator::save_state(image.data(), std::uint32_t(image.size()), length), StateSave::Saved);
    image.resize(c.before_states_named_their_game ? Emulator::state_size() : length);
    host->unload();
    const QString base_name = QFileInfo(QString::fromLatin1(c.player.rom)).completeBaseName();
    const QString shared = put(QStringLiteral("savestate/") + base_name + QStringLiteral(".sa0"), image);

    windows.slot_stamps[0] = 0;
    ASSERT_TRUE(start(put_rom(c.player), c.player.system));
    EXPECT_EQ(windows.slot_stamps[0] != 0, c.offered);
    Settings::set_int(setting::save_slot, 0);
    host->load_state();
    EXPECT_EQ(message(), c.offered ? "state_loaded1" : "state_error_load1");
    host->save_state();
    EXPECT_EQ(message(), "Saved in 1");
    host->unload();
    EXPECT_EQ(file_bytes(shared), image) << "the shared folder's state was written";

    // The slot's own file answers from now on.
    ASSERT_TRUE(start(put_rom(c.player), c.player.system));
    host->load_state();
    EXPECT_EQ(message(), "state_loaded1");
    host->unload();
  }
}

// A game that erases its save, found only in the shared folder: the erased
// save is written to its own place, so the old one is not read again.
TEST_F(SystemSavesTest, AnErasedSaveFoundInTheSharedFolderStaysErased) {
  std::vector<std::uint8_t> old_save(default_sram_size);
  old_save[0] = 5;
  const QString srm = put(QStringLiteral("sram/game.srm"), old_save);
  const QString rom = put(QStringLiteral("roms/game.sms"), sram_game(true));
  ASSERT_TRUE(start(rom, "sms"));
  EXPECT_EQ(cart_ram()[0], 5);
  frames(2);
  ASSERT_EQ(cart_ram()[0], 0);
  host->unload();

  ASSERT_TRUE(start(put(QStringLiteral("roms/game.sms"), sram_game()), "sms"));
  EXPECT_EQ(cart_ram()[0], 0) << "the old save came back";
  host->unload();
  EXPECT_EQ(file_bytes(srm), old_save);
}

// The shared folder's old files take the road the game's own files take:
// one reached through another user's link, another user's, or with a second
// hard link (to the player's private file, which it reads as) is neither
// read nor written and is told as the game's own would be. The game's own
// battery save and cheat list are not written either, so as not to hide the
// old ones behind them.
TEST_F(SystemSavesTest, AnOldFileNotThePlayersAloneIsRefusedAsTheGamesOwnWouldBe) {
  struct Plant {
    const char* what;
    bool needs_root;
    std::function<void(const QString& secret, const QString& at)> plant;
    const char* reason;
  };
  const Plant plants[] = {
      {"a second hard link to a private file", false,
       [](const QString& secret, const QString& at) {
         ASSERT_EQ(link(QFile::encodeName(secret).constData(), QFile::encodeName(at).constData()), 0);
       },
       "the file has more than one hard link"},
      {"another user's link to a private file", true,
       [](const QString& secret, const QString& at) { plant_link(secret, at, true); },
       "the file is a link another user made"},
      {"another user's file", true,
       [](const QString& secret, const QString& at) {
         ASSERT_TRUE(QFile::copy(secret, at));
         ASSERT_EQ(chown(QFile::encodeName(at).constData(), other_user, other_user), 0);
       },
       "the file belongs to another user"},
  };
  struct Old {
    const char* kind;
    const char* name;
    QByteArray bytes;
  };
  const Old olds[] = {
      {"sram", "game.srm", QByteArray("\x09PRIVATE")},
      {"cheat", "game.cht", QByteArray("00c0ff:01|private\n")},
      {"savestate", "game.sa0", QByteArray("PRIVATE STATE")},
  };
  for (const Plant& p : plants) {
    SCOPED_TRACE(p.what);
    if (p.needs_root && !can_plant_as_another_user()) continue;
    remove_saves();
    QDir(in_base(QStringLiteral("private"))).removeRecursively();
    boxes.boxes.clear();
    for (const Old& old : olds) {
      const QString secret = base.write(QStringLiteral("private/") + QLatin1String(old.name), old.bytes);
      ASSERT_EQ(chmod(QFile::encodeName(secret).constData(), 0600), 0);
      ASSERT_TRUE(QDir().mkpath(in_base(QString::fromLatin1(old.kind))));
      p.plant(secret, in_base(QString::fromLatin1(old.kind) + QLatin1Char('/') + QLatin1String(old.name)));
    }

    const Found found = start_and_look({"sms", "roms/game.sms", true});
    EXPECT_EQ(found.count, 1) << "the old battery save was read";
    EXPECT_TRUE(found.cheats.isEmpty()) << "the old cheat list was read";
    EXPECT_TRUE(windows.slot_unreadable[0]) << "the old state's slot shows as empty";
    Settings::set_int(setting::save_slot, 0);
    host->load_state();
    EXPECT_EQ(message(), std::string("state_unreadable1: ") + p.reason);
    ASSERT_TRUE(CheatList::instance().add(QStringLiteral("00c000:01"), QStringLiteral("mine"), false));
    host->unload();

    const QString reason = QLatin1Char('\n') + QLatin1String(p.reason);
    EXPECT_EQ(
        box_texts(),
        (std::vector<QString>{
            QStringLiteral("Vantrel Warning: cheat_unreadable\n") + in_base(QStringLiteral("cheat/game.cht")) + reason,
            QStringLiteral("Vantrel Warning: sram_unreadable\n") + in_base(QStringLiteral("sram/game.srm")) + reason,
            QStringLiteral("Vantrel Warning: cheat_save\n") + in_base(QStringLiteral("cheat/game.cht")) + reason}));
    EXPECT_FALSE(file_exists(in_base(QStringLiteral("sram/sms/game.srm")))) << "a new save hides the old one";
    EXPECT_FALSE(file_exists(in_base(QStringLiteral("cheat/sms/game.cht")))) << "a new list hides the old one";
    for (const Old& old : olds)
      EXPECT_EQ(shell_test::read_file(in_base(QStringLiteral("private/") + QLatin1String(old.name))), old.bytes);
  }
}

// What the game's own place copies of an old file (its battery save, and a
// state that carries it, its cheat list) is no more readable than the old
// file.
TEST_F(SystemSavesTest, ACopyOfAnOldFileIsNoMoreReadableThanIt) {
  const mode_t old_mask = umask(022);
  std::vector<std::uint8_t> old_save(default_sram_size);
  old_save[0] = 5;
  const QString srm = put(QStringLiteral("sram/game.srm"), old_save);
  const QString cht = base.write(QStringLiteral("cheat/game.cht"), "00c000:34|old\n");
  for (const QString& old : {srm, cht}) ASSERT_EQ(chmod(QFile::encodeName(old).constData(), 0600), 0);
  const Found found = start_and_look({"sms", "roms/game.sms", true});
  EXPECT_EQ(found.count, 6);
  EXPECT_EQ(found.cheats, QStringList{"00c000:34"});
  Settings::set_int(setting::save_slot, 0);
  host->save_state();
  EXPECT_EQ(message(), "Saved in 1");
  EXPECT_EQ(mode_of(in_base(QStringLiteral("savestate/sms/game.sa0"))), 0600u) << "the state";
  host->unload();
  EXPECT_EQ(mode_of(in_base(QStringLiteral("sram/sms/game.srm"))), 0600u) << "the battery save";
  EXPECT_EQ(mode_of(in_base(QStringLiteral("cheat/sms/game.cht"))), 0600u) << "the cheat list";
  EXPECT_TRUE(box_texts().empty());
  umask(old_mask);
}

// With folders of the player's the files are where they were, and the
// shared default folder is not looked in.
TEST_F(SystemSavesTest, FoldersThePlayerChoseAreKeptAsTheyAre) {
  const QString chosen = in_base(QStringLiteral("my saves"));
  for (SettingName name : {setting::sms_path_sram, setting::sms_path_savestate, setting::sms_path_cheat})
    Settings::set_string(name, chosen);
  std::vector<std::uint8_t> old_save(default_sram_size);
  old_save[0] = 5;
  put(QStringLiteral("sram/game.srm"), old_save);
  base.write(QStringLiteral("cheat/game.cht"), "00c000:34|old\n");

  const Console sms{"sms", "roms/game.sms", true};
  Found found = start_and_look(sms);
  EXPECT_EQ(found.count, 1);
  EXPECT_TRUE(found.cheats.isEmpty());
  save_all("00c000:01");
  EXPECT_EQ(file_bytes(chosen + QStringLiteral("/game.srm")).at(0), 1);
  EXPECT_TRUE(file_exists(chosen + QStringLiteral("/game.sa0")));
  EXPECT_EQ(shell_test::read_file(chosen + QStringLiteral("/game.cht")), QByteArray("00c000:01|mine\n"));
}

}  // namespace
