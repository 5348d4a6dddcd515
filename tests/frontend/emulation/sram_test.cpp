// Battery saves through a stop and the next start, for each system: the game's
// save comes back, an erased save is written too, and a file the RAM does
// not fit is read as far as it goes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <functional>
#include <memory>
#include <string>

#include "core/codes.h"
#include "core/emulator.h"
#include "core/md5.h"
#include "core/system.h"
#include "frontend/settings/settings.h"
#include "tests/frontend/emulation/cart_fixture.h"
#include "tests/support/short_reads.h"

namespace {

// The SG-1000 test game, on the battery-RAM list as the listed SG-1000
// cartridges are.
constexpr std::uint32_t sg_sram_size = 2048;
std::vector<std::uint8_t> listed_sg1000_game() {
  std::vector<std::uint8_t> image = test_rom("sg1000/mojon_jet_paco_ntsc.sg");
  static const std::string digest = Md5::hex_digest(image.data(), image.size());
  static const bool listed = [] {
    System::unit1.cart.database.append(RomDatabase::BatteryRam, {digest, int(sg_sram_size)});
    return true;
  }();
  (void)listed;
  return image;
}

class SramTest : public CartTest {
 protected:
  QString game_path(const char* extension = "sms") {
    return put(QStringLiteral("roms/game.") + extension, sram_game());
  }
};

TEST_F(SramTest, GameFindsItsSaveAgainOnTheMasterSystemAndGameGear) {
  for (const char* system : {"sms", "gg"}) {
    SCOPED_TRACE(system);
    const QString rom = put(QStringLiteral("roms/") + system + QStringLiteral("game.bin"), sram_game());
    ASSERT_TRUE(start(rom, system));
    frames(2);
    ASSERT_EQ(cart_ram()[0], 1);
    host->unload();
    const auto srm = file_bytes(in_base(QStringLiteral("sram/") + system + QStringLiteral("game.srm")));
    ASSERT_EQ(srm.size(), default_sram_size);
    EXPECT_EQ(std::string(srm.begin() + 1, srm.begin() + 5), "SAVE");

    ASSERT_TRUE(start(rom, system));
    frames(2);
    EXPECT_EQ(cart_ram()[0], 2) << "the game counted on from its saved count";
    host->unload();
    EXPECT_EQ(file_bytes(in_base(QStringLiteral("sram/") + system + QStringLiteral("game.srm")))[0], 2);
  }
}

TEST_F(SramTest, ListedSg1000CartridgeKeepsItsSaveInItsOwnFolder) {
  const QString folder = in_base(QStringLiteral("sg saves"));
  Settings::set_string(setting::sg_path_sram, folder);
  const QString rom = put(QStringLiteral("roms/paco.sg"), listed_sg1000_game());
  ASSERT_TRUE(start(rom, "sg"));
  ASSERT_NE(cart_ram(), nullptr);
  ASSERT_EQ(Emulator::memory_size(MemoryKind::CartRam), sg_sram_size);
  frames(2);
  cart_ram()[7] = 0x77;  // the game's save
  host->unload();
  ASSERT_EQ(file_bytes(folder + QStringLiteral("/paco.srm")).size(), sg_sram_size);

  ASSERT_TRUE(start(rom, "sg"));
  EXPECT_EQ(cart_ram()[7], 0x77);
}

TEST_F(SramTest, ErasedSaveReplacesTheOldFile) {
  ASSERT_TRUE(start(game_path(), "sms"));
  frames(2);
  host->unload();
  const QString srm = in_base(QStringLiteral("sram/game.srm"));
  ASSERT_EQ(file_bytes(srm)[0], 1);

  // Same name, but this build of the game deletes its save.
  ASSERT_TRUE(start(put(QStringLiteral("roms/game.sms"), sram_game(true)), "sms"));
  frames(2);
  host->unload();
  EXPECT_EQ(file_bytes(srm), std::vector<std::uint8_t>(default_sram_size, 0));
}

TEST_F(SramTest, BlankRamWithoutAFileWritesNothing) {
  ASSERT_TRUE(start(put(QStringLiteral("roms/game.sms"), sram_game(true)), "sms"));
  frames(2);
  host->unload();
  EXPECT_FALSE(file_exists(in_base(QStringLiteral("sram/game.srm"))));
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(SramTest, ShorterFileFillsOnlyItsLength) {
  put(QStringLiteral("sram/game.srm"), {5, 'x', 'y'});
  ASSERT_TRUE(start(game_path(), "sms"));
  EXPECT_EQ(cart_ram()[0], 5);
  EXPECT_EQ(cart_ram()[2], 'y');
  EXPECT_EQ(cart_ram()[3], 0) << "the rest keeps the fresh RAM";
  frames(2);
  EXPECT_EQ(cart_ram()[0], 6);
  host->unload();
  EXPECT_EQ(file_bytes(in_base(QStringLiteral("sram/game.srm"))).size(), default_sram_size);
}

TEST_F(SramTest, LongerFileIsCutToTheRamAndKeptWholeWhileTheGameLeavesItAlone) {
  std::vector<std::uint8_t> long_save(default_sram_size + 100);
  for (std::size_t i = 0; i < long_save.size(); ++i) long_save[i] = std::uint8_t(i * 7 + 1);
  const QString srm = put(QStringLiteral("sram/paco.srm"), long_save);
  // The SG-1000 game never touches its RAM: nothing to write back.
  ASSERT_TRUE(start(put(QStringLiteral("roms/paco.sg"), listed_sg1000_game()), "sg"));
  EXPECT_TRUE(std::equal(cart_ram(), cart_ram() + sg_sram_size, long_save.begin()));
  frames(2);
  host->unload();
  EXPECT_EQ(file_bytes(srm), long_save);
}

// The game writes its RAM: the bytes of the file beyond it stay as they were.
TEST_F(SramTest, TheBytesOfALongerFileBeyondTheRamAreKept) {
  std::vector<std::uint8_t> long_save(9000);
  for (std::size_t i = 0; i < long_save.size(); ++i) long_save[i] = std::uint8_t(i * 5 + 3);
  long_save[0] = 4;
  const QString srm = put(QStringLiteral("sram/game.srm"), long_save);
  ASSERT_TRUE(start(game_path(), "sms"));
  frames(2);
  ASSERT_EQ(cart_ram()[0], 5);
  host->unload();
  const std::vector<std::uint8_t> written = file_bytes(srm);
  ASSERT_EQ(written.size(), long_save.size());
  EXPECT_EQ(written[0], 5);
  EXPECT_TRUE(std::equal(written.begin() + default_sram_size, written.end(), long_save.begin() + default_sram_size));
}

// A second copy starting a game whose save another copy holds is told, and
// neither reads nor writes the save; once the other copy has gone, crashed
// or not, the save is read and written again. A save not there yet is held
// too, and the hold leaves no file behind.
TEST_F(SramTest, ASaveAnotherCopyHoldsIsLeftToIt) {
  const QString srm = in_base(QStringLiteral("sram/game.srm"));
  for (bool there : {true, false}) {
    SCOPED_TRACE(there ? "a save" : "no save yet");
    QDir(in_base(QStringLiteral("sram"))).removeRecursively();
    const std::vector<std::uint8_t> save = {7, 'S', 'A', 'V', 'E'};
    if (there) put(QStringLiteral("sram/game.srm"), save);
    boxes.boxes.clear();
    {
      OtherSaveCopy other(srm);
      ASSERT_TRUE(other.held());
      ASSERT_TRUE(start(game_path(), "sms"));
      const std::vector<QString> told = box_texts();
      ASSERT_EQ(told.size(), 1u);
      EXPECT_EQ(told[0], QStringLiteral("Vantrel Warning: sram_in_use\n") + srm +
                             QStringLiteral("\nanother copy of Vantrel is playing this game"));
      frames(2);
      EXPECT_EQ(cart_ram()[0], 1) << "the save was read";
      host->unload();
      EXPECT_EQ(box_texts().size(), 1u);
      if (there) {
        EXPECT_EQ(file_bytes(srm), save);
      } else {
        EXPECT_EQ(QFileInfo(srm).size(), 0) << "written over the other copy's";
      }
    }
    boxes.boxes.clear();
    ASSERT_TRUE(start(game_path(), "sms"));
    EXPECT_TRUE(box_texts().empty());
    {
      OtherSaveCopy second(srm);
      EXPECT_FALSE(second.held()) << "a running game holds its save";
    }
    frames(2);
    EXPECT_EQ(cart_ram()[0], there ? 8 : 1);
    host->unload();
    EXPECT_EQ(file_bytes(srm)[0], there ? 8 : 1);
  }
  // A game that never writes its RAM leaves no file of its hold.
  QDir(in_base(QStringLiteral("sram"))).removeRecursively();
  ASSERT_TRUE(start(put(QStringLiteral("roms/game.sms"), sram_game(true)), "sms"));
  {
    OtherSaveCopy second(srm);
    EXPECT_FALSE(second.held()) << "held while it runs";
  }
  host->unload();
  EXPECT_FALSE(file_exists(srm));
}

TEST_F(SramTest, UnwritableFolderWarnsWithThePath) {
  put(QStringLiteral("blocker"), {1});
  const QString folder = in_base(QStringLiteral("blocker/sram"));
  Settings::set_string(setting::sms_path_sram, folder);
  ASSERT_TRUE(start(game_path(), "sms"));
  frames(2);
  host->unload();
  const std::vector<QString> boxes = box_texts();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(
      boxes[0].startsWith(QStringLiteral("Vantrel Warning: sram_save\n") + folder + QStringLiteral("/game.srm\n")))
      << boxes[0].toStdString();
  EXPECT_FALSE(host->is_running());
}

TEST_F(SramTest, StartingAnotherCartridgeWritesTheRunningOnesSave) {
  ASSERT_TRUE(start(game_path(), "sms"));
  frames(2);
  ASSERT_TRUE(start(put(QStringLiteral("roms/other.gg"), sram_game()), "gg"));
  EXPECT_EQ(file_bytes(in_base(QStringLiteral("sram/game.srm")))[0], 1);
}

TEST_F(SramTest, FolderChangedWhileRunningGetsTheSave) {
  ASSERT_TRUE(start(game_path(), "sms"));
  frames(2);
  const QString folder = in_base(QStringLiteral("new saves"));
  Settings::set_string(setting::sms_path_sram, folder);
  host->unload();
  EXPECT_EQ(file_bytes(folder + QStringLiteral("/game.srm"))[0], 1);
  EXPECT_FALSE(file_exists(in_base(QStringLiteral("sram/game.srm"))));
}

}  // namespace

// A save that is there but could not be read may still hold the player's
// game: the start says so, and the stop never writes the fresh RAM over it.
TEST_F(SramTest, ASaveThatCouldNotBeReadIsReportedAndKept) {
  const QString srm = in_base(QStringLiteral("sram/game.srm"));
  const std::vector<std::uint8_t> save = [] {
    std::vector<std::uint8_t> bytes(default_sram_size);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = std::uint8_t(i * 3 + 1);
    return bytes;
  }();
  struct Case {
    const char* what;
    std::function<std::unique_ptr<ShortReads>()> make;  // puts the save there
    bool folder;
  };
  const Case cases[] = {
      {"a folder of the save's name",
       [&] {
         QDir().mkpath(srm + QStringLiteral("/inside"));
         return nullptr;
       },
       true},
      {"a read that ends early",
       [&] {
         put(QStringLiteral("sram/game.srm"), save);
         return std::make_unique<ShortReads>(in_base(QStringLiteral("sram")).toStdString(), 1000);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes.boxes.clear();
    QDir(in_base(QStringLiteral("sram"))).removeRecursively();
    std::unique_ptr<ShortReads> short_reads = c.make();
    ASSERT_TRUE(start(game_path(), "sms"));
    short_reads.reset();
    const std::vector<QString> told = box_texts();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].startsWith(QStringLiteral("Vantrel Warning: sram_unreadable\n") + srm))
        << told[0].toStdString();
    frames(2);  // the game writes its RAM
    host->unload();
    EXPECT_EQ(box_texts().size(), 1u);
    if (c.folder)
      EXPECT_TRUE(QFileInfo(srm + QStringLiteral("/inside")).isDir());
    else
      EXPECT_EQ(file_bytes(srm), save);
  }
  // An empty file holds no save: it is written as if there were none.
  boxes.boxes.clear();
  QDir(in_base(QStringLiteral("sram"))).removeRecursively();
  put(QStringLiteral("sram/game.srm"), {});
  ASSERT_TRUE(start(game_path(), "sms"));
  frames(2);
  host->unload();
  EXPECT_TRUE(box_texts().empty());
  EXPECT_EQ(file_bytes(srm).size(), default_sram_size);
}

namespace {

ino_t inode_of(const QString& path) {
  struct stat info;
  return stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// While the game runs its save reaches the file, so that an end the program
// never sees keeps it: a second after the game's write has settled, ten
// seconds after the first change for RAM that never settles, and never
// while the RAM is as the file holds it. Every write is a new file
// (atomic), so the file's inode tells whether one happened.
TEST_F(SramTest, TheSaveIsWrittenWhileTheGameRunsOnceItSettles) {
  const QString srm = in_base(QStringLiteral("sram/game.srm"));
  const std::int64_t start_time = FakeDrivers::now;
  ASSERT_TRUE(start(game_path(), "sms"));
  frames(2);  // the game counts its start
  host->save_sram_when_due();
  EXPECT_EQ(QFileInfo(srm).size(), 0) << "written while the game's save may still be going on";
  FakeDrivers::now = start_time + 1;
  host->save_sram_when_due();
  std::vector<std::uint8_t> written = file_bytes(srm);
  ASSERT_EQ(written.size(), default_sram_size);
  EXPECT_EQ(written[0], 1);
  EXPECT_EQ(std::string(written.begin() + 1, written.begin() + 5), "SAVE");

  ino_t inode = inode_of(srm);
  for (int second = 2; second < 40; ++second) {
    FakeDrivers::now = start_time + second;
    frames(1);
    host->save_sram_when_due();
  }
  EXPECT_EQ(inode_of(srm), inode) << "written again while the RAM stayed as the file holds it";

  // A game that changes its RAM every second is written ten seconds after
  // its first change, and the looks within a second do nothing more.
  const std::int64_t first_change = FakeDrivers::now + 1;
  for (std::int64_t second = first_change; second < first_change + SramWatch::longest_wait_seconds; ++second) {
    FakeDrivers::now = second;
    ++cart_ram()[100];
    host->save_sram_when_due();
    host->save_sram_when_due();
    EXPECT_EQ(inode_of(srm), inode) << second - first_change;
  }
  FakeDrivers::now = first_change + SramWatch::longest_wait_seconds;
  ++cart_ram()[100];
  host->save_sram_when_due();
  written = file_bytes(srm);
  EXPECT_NE(inode_of(srm), inode);
  EXPECT_EQ(written[100], cart_ram()[100]);
  host->unload();
  EXPECT_EQ(file_bytes(srm), written) << "the stop found the file as the RAM";
  EXPECT_TRUE(boxes.boxes.empty());
  FakeDrivers::now = start_time;
}

// Another copy plays from the folder the player moves the battery saves to
// while the game runs: the save stays where it was read from, and the other
// copy's file is left whole. A free file there takes the save, and keeps its
// bytes beyond the RAM.
TEST_F(SramTest, AFolderChangedOntoASaveIsWrittenOnlyUnderItsHold) {
  std::vector<std::uint8_t> long_save(9000);
  for (std::size_t i = 0; i < long_save.size(); ++i) long_save[i] = std::uint8_t(i * 5 + 3);
  const QString held = put(QStringLiteral("held/game.srm"), long_save);
  const QString free = put(QStringLiteral("free/game.srm"), long_save);
  const QString first = in_base(QStringLiteral("sram/game.srm"));
  {
    OtherSaveCopy other(held);
    ASSERT_TRUE(other.held());
    ASSERT_TRUE(start(game_path(), "sms"));
    frames(2);
    Settings::set_string(setting::sms_path_sram, in_base(QStringLiteral("held")));
    host->unload();
    EXPECT_EQ(file_bytes(held), long_save);
    const std::vector<QString> told = box_texts();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], QStringLiteral("Vantrel Warning: sram_in_use\n") + held +
                           QStringLiteral("\nanother copy of Vantrel is playing this game"));
    EXPECT_EQ(file_bytes(first)[0], 1) << "the save stays where it was read from";
  }
  Settings::set_string(setting::sms_path_sram, QString());
  ASSERT_TRUE(start(game_path(), "sms"));
  frames(2);
  Settings::set_string(setting::sms_path_sram, in_base(QStringLiteral("free")));
  host->unload();
  const std::vector<std::uint8_t> written = file_bytes(free);
  ASSERT_EQ(written.size(), long_save.size());
  EXPECT_EQ(written[0], 2);
  EXPECT_TRUE(std::equal(written.begin() + default_sram_size, written.end(), long_save.begin() + default_sram_size));
  EXPECT_EQ(box_texts().size(), 1u);
}

// A copy of an older version, whose hold was the lock of the save file
// itself, killed while it held a save that was not there left the hold's
// empty file; the next copy that holds it and still finds it empty at the
// stop removes it.
TEST_F(SramTest, TheEmptyFileOfAKilledCopysHoldGoesAtTheNextStop) {
  const QString srm = in_base(QStringLiteral("sram/game.srm"));
  {
    OtherSaveCopy killed(srm);
    ASSERT_TRUE(killed.held());
  }
  put(QStringLiteral("sram/game.srm"), {});
  ASSERT_TRUE(file_exists(srm));
  ASSERT_TRUE(start(put(QStringLiteral("roms/game.sms"), sram_game(true)), "sms"));
  frames(2);
  host->unload();
  EXPECT_FALSE(file_exists(srm));
}

// A save that cannot be written while the game runs is told once, and the
// stop's failure once more. A box's own event loop runs the main loop's
// turns while it is open, and each second of them looks at the RAM again:
// a write that fails meanwhile is not told in one more box on top.
TEST_F(SramTest, AWriteThatFailsWhileTheGameRunsIsToldOnce) {
  put(QStringLiteral("blocker"), {1});
  const QString folder = in_base(QStringLiteral("blocker/sram"));
  Settings::set_string(setting::sms_path_sram, folder);
  const std::int64_t start_time = FakeDrivers::now;
  BoxesThatRunTheLoop boxes_open(3, [&] {
    ++FakeDrivers::now;
    host->save_sram_when_due();
  });
  const std::vector<QString>& told = boxes_open.told;
  ASSERT_TRUE(start(game_path(), "sms"));
  frames(2);
  for (int second = 0; second < 40; ++second) {
    host->save_sram_when_due();
    ++FakeDrivers::now;
  }
  ASSERT_EQ(told.size(), 1u);
  EXPECT_TRUE(told[0].startsWith(QStringLiteral("sram_save\n") + folder + QStringLiteral("/game.srm\n")))
      << told[0].toStdString();
  host->unload();
  EXPECT_EQ(told.size(), 2u) << "the stop's failure is told";
  FakeDrivers::now = start_time;
}

}  // namespace
