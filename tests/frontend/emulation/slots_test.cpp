// The ten state slots of a running cartridge: save, change, load, the scan
// at start, files the core refuses, and link mode.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

#include "core/emulator.h"
#include "frontend/files/state_files.h"
#include "frontend/settings/settings.h"
#include "tests/frontend/emulation/cart_fixture.h"

namespace {

class SlotsTest : public CartTest {
 protected:
  QString rom() { return put(QStringLiteral("roms/hello.sms"), test_rom("sms/HelloWorld.sms")); }
  QString slot_file(int slot) const { return in_base(QStringLiteral("savestate/hello.sa%1").arg(slot)); }
  const std::string& message() const { return fakes.screens[0]->message; }
  bool message_red() const { return fakes.screens[0]->message_error; }
  // The whole state but its time stamp, to tell whether the game changed.
  static std::vector<std::uint8_t> state_now() {
    std::vector<std::uint8_t> image(Emulator::state_capacity());
    std::uint32_t length = 0;
    EXPECT_EQ(Emulator::save_state(image.data(), std::uint32_t(image.size()), length), StateSave::Saved);
    image.resize(length);
    std::fill(image.begin() + 4, image.begin() + 12, 0);
    return image;
  }
  void set_stamp(int slot, std::int64_t stamp) {
    std::vector<std::uint8_t> image = file_bytes(slot_file(slot));
    for (int i = 0; i < 8; ++i) image[4 + i] = std::uint8_t(std::uint64_t(stamp) >> (8 * i));
    put(QStringLiteral("savestate/hello.sa%1").arg(slot), image);
  }
};

TEST_F(SlotsTest, SaveInSlotThreeChangeSlotThenLoadItBack) {
  ASSERT_TRUE(start(rom(), "sms"));
  frames(3);
  Settings::set_int(setting::save_slot, 3);
  host->save_state();
  EXPECT_EQ(message(), "Saved in 4");
  EXPECT_FALSE(message_red());
  ASSERT_TRUE(file_exists(slot_file(3)));
  EXPECT_NE(windows.slot_stamps[3], 0);
  const std::uint8_t saved_ram = work_ram()[0x100];

  work_ram()[0x100] = std::uint8_t(saved_ram + 1);  // the game goes on
  host->show_slot_changed(4);
  EXPECT_EQ(message(), "slot_changed5");
  Settings::set_int(setting::save_slot, 3);
  host->load_state();
  EXPECT_EQ(message(), "state_loaded4");
  EXPECT_EQ(work_ram()[0x100], saved_ram);
}

TEST_F(SlotsTest, StateKeysWithoutACartridgeDoNothing) {
  host->save_state();
  host->load_state();
  host->show_slot_changed(2);
  EXPECT_TRUE(message().empty());
  EXPECT_FALSE(file_exists(in_base(QStringLiteral("savestate"))));
}

TEST_F(SlotsTest, NewestSlotIsCurrentAfterTheScanLowestWinningATie) {
  ASSERT_TRUE(start(rom(), "sms"));
  for (int slot : {1, 4, 6}) {
    Settings::set_int(setting::save_slot, slot);
    host->save_state();
  }
  set_stamp(1, 1000);
  set_stamp(4, 5000);
  set_stamp(6, 5000);
  host->unload();
  windows.slot_changes.clear();
  fakes.screens[0]->message.clear();
  Settings::set_int(setting::save_slot, 0);

  ASSERT_TRUE(start(rom(), "sms"));
  EXPECT_EQ(windows.slot_changes, std::vector<int>{4});
  EXPECT_EQ(windows.slot_stamps[1], 1000);
  EXPECT_EQ(windows.slot_stamps[6], 5000);
  EXPECT_EQ(windows.slot_stamps[0], 0);
  EXPECT_TRUE(message().empty()) << "no slot notice while starting";
}

TEST_F(SlotsTest, NoStateFilesLeaveTheCurrentSlot) {
  Settings::set_int(setting::save_slot, 7);
  ASSERT_TRUE(start(rom(), "sms"));
  EXPECT_EQ(windows.slot_labels, 10);
  EXPECT_TRUE(windows.slot_changes.empty());
  for (std::int64_t stamp : windows.slot_stamps) EXPECT_EQ(stamp, 0);
}

TEST_F(SlotsTest, ShortDamagedOrForeignFilesAreRefusedAndTheGameGoesOn) {
  // A state of another console: the SG-1000 game's, whole though shorter
  // than any state of this game.
  ASSERT_TRUE(start(put(QStringLiteral("roms/hello.sg"), test_rom("sg1000/mojon_che_man_ntsc.sg")), "sg"));
  frames(2);
  const std::vector<std::uint8_t> foreign = state_now();
  host->unload();

  ASSERT_TRUE(start(rom(), "sms"));
  frames(3);
  Settings::set_int(setting::save_slot, 3);
  host->save_state();
  const std::vector<std::uint8_t> good = file_bytes(slot_file(3));
  std::vector<std::uint8_t> other_version = good;
  other_version[0] ^= 0xFF;
  const std::vector<std::uint8_t> half(good.begin(), good.begin() + good.size() / 2);

  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* expected;
  };
  const Case cases[] = {
      {"5 bytes", {1, 2, 3, 4, 5}, "state_damaged4"},
      {"cut in half", half, "state_damaged4"},
      {"one byte short", std::vector<std::uint8_t>(good.begin(), good.end() - 1), "state_damaged4"},
      {"another version", other_version, "state_incompatible4"},
      {"another console", foreign, "state_other_console4"},
      {"empty", {}, "state_error_load4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put(QStringLiteral("savestate/hello.sa3"), c.bytes);
    const std::vector<std::uint8_t> before = state_now();
    host->load_state();
    EXPECT_EQ(message(), c.expected);
    EXPECT_TRUE(message_red());
    EXPECT_EQ(state_now(), before);
  }
  QFile::remove(slot_file(3));
  host->load_state();
  EXPECT_EQ(message(), "state_error_load4");
  frames(2);  // and the game runs on
  EXPECT_TRUE(host->is_running());
}

// A slot file another game made (of the same name, or found where another
// console's game keeps its slots): the slot list says whose it is and does
// not make it current, F8 and File > Load state refuse it with that reason,
// and the game, its battery RAM and its battery save stay this game's, also
// after the stop. The other game's RAM is blank, as a fresh game's is: taken
// in, it would have erased the save.
TEST_F(SlotsTest, AnotherGamesStateIsRefusedAndTheBatterySaveKept) {
  std::vector<std::uint8_t> other_game = sram_game(true);
  other_game[0x90] = 0x47;  // a digest of its own
  using Foreign = FakeWindows::Foreign;
  struct Case {
    const char* what;
    const char* file;
    std::vector<std::uint8_t> image;
    const char* system;
    Foreign label;
    const char* expected;
  };
  const Case cases[] = {
      {"another game", "roms/other.sms", other_game, "sms", Foreign::Game, "state_other_game4"},
      {"a Game Gear game", "roms/other.gg", sram_game(true), "gg", Foreign::Console, "state_other_console4"},
  };
  const QString game = put(QStringLiteral("roms/hello.sms"), sram_game());
  const QString save = in_base(QStringLiteral("sram/hello.srm"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put(QStringLiteral("sram/hello.srm"), std::vector<std::uint8_t>(default_sram_size, 0x5A));
    ASSERT_TRUE(start(put(QString::fromLatin1(c.file), c.image), c.system));
    frames(3);
    Settings::set_int(setting::save_slot, 3);
    host->save_state();
    host->unload();
    const QString made = StateFiles::slot_path(QStringLiteral("other"), QString::fromLatin1(c.system), 3);
    QFile::remove(slot_file(3));
    ASSERT_TRUE(QFile::copy(made, slot_file(3)));
    windows.slot_changes.clear();

    ASSERT_TRUE(start(game, "sms"));
    EXPECT_EQ(windows.slot_foreign[3], c.label);
    EXPECT_EQ(windows.slot_stamps[3], 0);
    EXPECT_TRUE(windows.slot_changes.empty()) << "another game's slot made current";
    frames(2);
    const std::vector<std::uint8_t> ram(cart_ram(), cart_ram() + default_sram_size);
    const std::vector<std::uint8_t> before = state_now();
    Settings::set_int(setting::save_slot, 3);
    host->load_state();
    EXPECT_EQ(message(), c.expected);
    EXPECT_TRUE(message_red());
    EXPECT_EQ(state_now(), before);
    EXPECT_EQ(std::vector<std::uint8_t>(cart_ram(), cart_ram() + default_sram_size), ram);
    host->unload();
    EXPECT_EQ(file_bytes(save), ram) << "the battery save after the stop";
  }
}

// A program halted with its interrupts off never stops between two
// instructions, where a state is taken: F5 says so, and writes nothing.
TEST_F(SlotsTest, AStateThatCannotBeTakenNowSaysWhy) {
  std::vector<std::uint8_t> halted(32 * 1024, 0xFF);
  const std::uint8_t program[] = {0xF3, 0x76, 0x18, 0xFD};  // di; halt; jr to the di
  std::copy(std::begin(program), std::end(program), halted.begin());
  ASSERT_TRUE(start(put(QStringLiteral("roms/hello.sms"), halted), "sms"));
  frames(2);
  Settings::set_int(setting::save_slot, 0);
  host->save_state();
  EXPECT_EQ(message(), "Not saved in 1: state_halted");
  EXPECT_TRUE(message_red());
  EXPECT_FALSE(file_exists(slot_file(0)));
  EXPECT_EQ(windows.slot_stamps[0], 0);
}

// A slot that holds something that cannot be read is not empty: the player
// is told why, and nothing waits on a pipe.
TEST_F(SlotsTest, ASlotThatCannotBeReadSaysWhy) {
  ASSERT_TRUE(start(rom(), "sms"));
  Settings::set_int(setting::save_slot, 0);
  const std::string path = slot_file(0).toStdString();
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* expected;
  };
  const Case cases[] = {
      {"a folder", [&] { QDir().mkpath(slot_file(0)); }, "state_unreadable1: the path is a folder"},
      {"a pipe", [&] { mkfifo(path.c_str(), 0600); }, "state_unreadable1: the path is no regular file"},
      {"a looping link", [&] { symlink(path.c_str(), path.c_str()); },
       "state_unreadable1: Too many levels of symbolic links"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QDir().mkpath(in_base(QStringLiteral("savestate")));
    QDir(slot_file(0)).removeRecursively();
    QFile::remove(slot_file(0));
    c.make();
    host->load_state();
    EXPECT_EQ(message(), c.expected);
    EXPECT_TRUE(message_red());
  }
}

// A state that could not be written says why, as a slot that could not be
// read does.
TEST_F(SlotsTest, AStateThatCouldNotBeSavedSaysWhy) {
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* expected;
  };
  const Case cases[] = {
      {"a folder in the slot's place", [&] { QDir().mkpath(slot_file(0)); }, "Not saved in 1: the path is a folder"},
      {"a file in the folder's place",
       [&] {
         put(QStringLiteral("blocker"), {1});
         Settings::set_string(setting::sms_path_savestate, in_base(QStringLiteral("blocker/states")));
       },
       "Not saved in 1: Not a directory"},
      // Root may write anywhere.
      {"a folder nobody may write in",
       [&] {
         QDir().mkpath(in_base(QStringLiteral("savestate")));
         chmod(in_base(QStringLiteral("savestate")).toLocal8Bit().constData(), geteuid() == 0 ? 0755 : 0555);
       },
       geteuid() == 0 ? "Saved in 1" : "Not saved in 1: Permission denied"},
  };
  ASSERT_TRUE(start(rom(), "sms"));
  Settings::set_int(setting::save_slot, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Settings::set_string(setting::sms_path_savestate, QString());
    QFile::remove(in_base(QStringLiteral("blocker")));
    QDir(in_base(QStringLiteral("savestate"))).removeRecursively();
    windows.slot_stamps[0] = 0;
    c.make();
    host->save_state();
    EXPECT_EQ(message(), c.expected);
    EXPECT_EQ(message_red(), c.expected[0] == 'N');
    EXPECT_EQ(windows.slot_stamps[0] != 0, c.expected[0] != 'N');
    chmod(in_base(QStringLiteral("savestate")).toLocal8Bit().constData(), 0755);
  }
}

// A link another user planted in a slot's name, in a state folder others
// may write: F5 does not replace the file it names, F8 does not read it,
// and each says why.
TEST_F(SlotsTest, ALinkAnotherUserPlantedInASlotsNameIsNeitherWrittenNorRead) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can plant a link as another user";
  const std::vector<std::uint8_t> secret_bytes = {'P', 'R', 'I', 'V', 'A', 'T', 'E'};
  const QString secret = put(QStringLiteral("private/secret"), secret_bytes);
  chmod(QFile::encodeName(secret).constData(), 0600);
  ASSERT_TRUE(start(rom(), "sms"));
  Settings::set_int(setting::save_slot, 0);
  QDir().mkpath(in_base(QStringLiteral("savestate")));
  const QByteArray link = QFile::encodeName(slot_file(0));
  ASSERT_EQ(symlink(QFile::encodeName(secret).constData(), link.constData()), 0);
  ASSERT_EQ(lchown(link.constData(), 65534, 65534), 0);
  host->save_state();
  EXPECT_EQ(message(), "Not saved in 1: the file is a link another user made");
  host->load_state();
  EXPECT_EQ(message(), "state_unreadable1: the file is a link another user made");
  EXPECT_EQ(file_bytes(secret), secret_bytes);
  EXPECT_TRUE(QFileInfo(slot_file(0)).isSymLink());
}

// The slot menu tells a slot that holds something it cannot read from an
// empty one.
TEST_F(SlotsTest, TheScanLabelsASlotItCannotReadAsUnreadable) {
  QDir().mkpath(slot_file(1));
  const std::string loop = slot_file(2).toStdString();
  symlink(loop.c_str(), loop.c_str());
  put(QStringLiteral("savestate/hello.sa3"), {});  // empty: nothing in it
  ASSERT_TRUE(start(rom(), "sms"));
  for (int slot = 0; slot < 10; ++slot) {
    EXPECT_EQ(windows.slot_unreadable[slot], slot == 1 || slot == 2) << slot;
    EXPECT_EQ(windows.slot_stamps[slot], 0) << slot;
  }
}

// A game whose name takes all the bytes a file name may have but its
// extension's: every save that fits is written.
TEST_F(SlotsTest, AGameWithALongNameKeepsItsStatesAndItsBatteryRam) {
  const QString name = QString(251, QLatin1Char('g'));
  ASSERT_TRUE(start(put(QStringLiteral("roms/") + name + QStringLiteral(".sms"), sram_game()), "sms"));
  frames(2);
  Settings::set_int(setting::save_slot, 4);
  host->save_state();
  EXPECT_EQ(message(), "Saved in 5");
  EXPECT_TRUE(file_exists(in_base(QStringLiteral("savestate/") + name + QStringLiteral(".sa4"))));
  host->unload();
  EXPECT_TRUE(box_texts().empty());
  EXPECT_EQ(file_bytes(in_base(QStringLiteral("sram/") + name + QStringLiteral(".srm"))).size(), default_sram_size);
}

TEST_F(SlotsTest, LinkModeLeavesTheSlotsAlone) {
  ASSERT_TRUE(start(rom(), "sms"));
  host->save_state();
  host->unload();
  const std::vector<std::uint8_t> saved = file_bytes(slot_file(0));
  windows.slot_labels = 0;
  fakes.screens[0]->message.clear();

  Settings::set_int(setting::gg_gear_to_gear, 1);
  ASSERT_TRUE(start(put(QStringLiteral("roms/hello.gg"), sram_game()), "gg"));
  EXPECT_EQ(windows.slot_labels, 0);
  // F5 and F8 say why they do nothing.
  host->save_state();
  EXPECT_EQ(message(), "state_linked");
  EXPECT_TRUE(message_red());
  fakes.screens[0]->message.clear();
  host->load_state();
  EXPECT_EQ(message(), "state_linked");
  EXPECT_EQ(file_bytes(slot_file(0)), saved);
  host->unload();

  // The link is on at 1 only: any other value leaves the slots working.
  Settings::set_int(setting::gg_gear_to_gear, 2);
  ASSERT_TRUE(start(put(QStringLiteral("roms/hello.gg"), sram_game()), "gg"));
  EXPECT_EQ(windows.slot_labels, 10);
  host->save_state();
  EXPECT_EQ(message(), "Saved in 1");
  Settings::set_int(setting::gg_gear_to_gear, 0);
}

mode_t mode_of(const QString& path) {
  struct stat info;
  return stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 07777;
}

// A state carries the game's battery RAM: it is never more readable than
// the battery file, whether the slot's file is new or was wider before;
// a game whose battery file is not there yet, or that has none, gets the
// umask's mode as before.
TEST_F(SlotsTest, AStateIsNoMoreReadableThanTheBatteryFileItCarries) {
  const mode_t old_mask = umask(022);
  std::vector<std::uint8_t> save(default_sram_size, 0x5A);
  const QString srm = put(QStringLiteral("sram/game.srm"), save);
  chmod(QFile::encodeName(srm).constData(), 0600);
  const QString wider = put(QStringLiteral("savestate/game.sa1"), {1, 2, 3});
  chmod(QFile::encodeName(wider).constData(), 0644);
  ASSERT_TRUE(start(put(QStringLiteral("roms/game.sms"), sram_game()), "sms"));
  frames(2);
  struct Case {
    int slot;
    mode_t battery, state;
  };
  for (const Case& c : {Case{0, 0600, 0600}, Case{1, 0600, 0600}, Case{2, 0640, 0640}, Case{3, 0444, 0444}}) {
    SCOPED_TRACE(c.slot);
    chmod(QFile::encodeName(srm).constData(), c.battery);
    Settings::set_int(setting::save_slot, c.slot);
    host->save_state();
    EXPECT_EQ(message(), "Saved in " + std::to_string(c.slot + 1));
    EXPECT_EQ(mode_of(in_base(QStringLiteral("savestate/game.sa%1").arg(c.slot))), c.state);
  }
  host->unload();
  QFile::remove(srm);
  ASSERT_TRUE(start(put(QStringLiteral("roms/game.sms"), sram_game()), "sms"));
  Settings::set_int(setting::save_slot, 4);
  host->save_state();
  EXPECT_EQ(mode_of(in_base(QStringLiteral("savestate/game.sa4"))), 0644u) << "with no battery file yet";
  host->unload();
  ASSERT_TRUE(start(rom(), "sms"));
  Settings::set_int(setting::save_slot, 5);
  host->save_state();
  EXPECT_EQ(mode_of(slot_file(5)), 0644u) << "without battery RAM";
  umask(old_mask);
}

}  // namespace
