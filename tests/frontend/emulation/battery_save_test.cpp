// A battery save in a folder others may write, or whose file goes while its
// game runs: what the hold answers, links planted in the save's name, and a
// save file removed or replaced during play.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <functional>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "frontend/settings/settings.h"
#include "tests/frontend/emulation/cart_fixture.h"

namespace {

constexpr uid_t other_user = 65534;  // nobody

// Only root can plant a link or a file as another user.
bool can_plant_as_another_user() { return geteuid() == 0; }

void plant_link(const QString& target, const QString& at, bool by_another_user) {
  const QByteArray link = QFile::encodeName(at);
  ASSERT_EQ(symlink(QFile::encodeName(target).constData(), link.constData()), 0);
  if (by_another_user) {
    ASSERT_EQ(lchown(link.constData(), other_user, other_user), 0);
  }
}

bool is_link(const QString& path) {
  struct stat info;
  return lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

class BatterySaveTest : public CartTest {
 protected:
  QString game() { return put(QStringLiteral("roms/game.sms"), sram_game()); }
  QString srm() const { return in_base(QStringLiteral("sram/game.srm")); }
  // Turns of the main loop over `seconds` clock seconds from now.
  void play_for(int seconds) {
    for (int second = 0; second < seconds; ++second) {
      ++FakeDrivers::now;
      frames(1);
      host->save_sram_when_due();
    }
  }
};

// The hold says which it was: held, another copy's, not to be had (the
// save is then used unheld), or refused (nothing to be read or written).
TEST_F(BatterySaveTest, TheHoldSaysWhetherItIsHeldAnotherCopysNotToBeHadOrRefused) {
  struct Case {
    const char* what;
    std::function<void()> make;
    SaveLock::Hold hold;
    const char* reason;
  };
  std::unique_ptr<OtherSaveCopy> other;
  const Case cases[] = {
      {"a free save", [] {}, SaveLock::Hold::Held, ""},
      {"a save another copy holds", [&] { other = std::make_unique<OtherSaveCopy>(srm()); }, SaveLock::Hold::InUse,
       "another copy of Vantrel is playing this game"},
      {"a folder in its place", [&] { QDir().mkpath(srm()); }, SaveLock::Hold::Unheld, "not a regular file"},
      {"a file in its folder's place", [&] { put(QStringLiteral("sram"), {1}); }, SaveLock::Hold::Unheld,
       "cannot create the folder "},
      {"a link another user made",
       [&] {
         QDir().mkpath(in_base(QStringLiteral("sram")));
         plant_link(in_base(QStringLiteral("secret")), srm(), true);
       },
       SaveLock::Hold::Refused, "the file is a link another user made"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(in_base(QStringLiteral("sram")));
    QDir(in_base(QStringLiteral("sram"))).removeRecursively();
    if (c.hold == SaveLock::Hold::Refused && !can_plant_as_another_user()) continue;
    c.make();
    SaveLock lock;
    const SaveLock::Taken taken = lock.take(srm());
    EXPECT_EQ(taken.hold, c.hold);
    EXPECT_EQ(taken.reason.toStdString().rfind(c.reason, 0), 0u) << taken.reason.toStdString();
    EXPECT_EQ(lock.held(), c.hold == SaveLock::Hold::Held);
    other.reset();
  }
}

// Another user who may write the save folder plants a link in the save's
// name: to the player's private file, or to a third user's file. Neither is
// read into the battery RAM nor written, the player is told why, and the
// link stays. A link the player made is followed, one that names no file
// yet too, and stays a link.
TEST_F(BatterySaveTest, OnlyALinkThePlayerMadeIsFollowed) {
  const std::vector<std::uint8_t> secret_bytes = {9, 'P', 'R', 'I', 'V', 'A', 'T', 'E'};
  if (can_plant_as_another_user()) {
    const QString secret = put(QStringLiteral("private/secret"), secret_bytes);
    chmod(QFile::encodeName(secret).constData(), 0600);
    const QString third = put(QStringLiteral("third/save"), secret_bytes);
    ASSERT_EQ(chown(QFile::encodeName(third).constData(), other_user, other_user), 0);
    for (const QString& target : {secret, third}) {
      SCOPED_TRACE(target.toStdString());
      boxes.boxes.clear();
      QDir(in_base(QStringLiteral("sram"))).removeRecursively();
      QDir().mkpath(in_base(QStringLiteral("sram")));
      plant_link(target, srm(), true);
      ASSERT_TRUE(start(game(), "sms"));
      const std::vector<QString> told = box_texts();
      ASSERT_EQ(told.size(), 1u);
      EXPECT_EQ(told[0], QStringLiteral("Vantrel Warning: sram_unreadable\n") + srm() +
                             QStringLiteral("\nthe file is a link another user made"));
      frames(2);
      EXPECT_EQ(cart_ram()[0], 1) << "the file the link names was read";
      play_for(3);
      host->unload();
      EXPECT_EQ(box_texts().size(), 1u);
      EXPECT_EQ(file_bytes(target), secret_bytes);
      EXPECT_TRUE(is_link(srm()));
    }
    struct stat info;
    ASSERT_EQ(stat(QFile::encodeName(third).constData(), &info), 0);
    EXPECT_EQ(info.st_uid, other_user) << "the third user's file was taken from them";
  }
  const QString end = in_base(QStringLiteral("my saves/game.srm"));
  QDir().mkpath(in_base(QStringLiteral("my saves")));
  for (const bool there : {false, true}) {
    SCOPED_TRACE(there ? "a link to the player's save" : "a link that names no file yet");
    boxes.boxes.clear();
    QDir(in_base(QStringLiteral("sram"))).removeRecursively();
    QDir().mkpath(in_base(QStringLiteral("sram")));
    plant_link(QStringLiteral("../my saves/game.srm"), srm(), false);
    ASSERT_TRUE(start(game(), "sms"));
    frames(2);
    EXPECT_EQ(cart_ram()[0], there ? 2 : 1);
    host->unload();
    EXPECT_TRUE(box_texts().empty());
    EXPECT_TRUE(is_link(srm()));
    const std::vector<std::uint8_t> saved = file_bytes(end);
    ASSERT_EQ(saved.size(), default_sram_size);
    EXPECT_EQ(saved[0], there ? 2 : 1);
  }
}

// A save file removed while its game runs (with its folder, or alone), or
// another file put in its place, is written again: at the next settle, its
// folder made again and the new file held, and at the stop.
TEST_F(BatterySaveTest, ASaveWhoseFileWentIsWrittenAgain) {
  const QString folder = in_base(QStringLiteral("sram"));
  struct Case {
    const char* what;
    std::function<void()> take_away;
  };
  const Case cases[] = {
      {"the file removed", [&] { QFile::remove(srm()); }},
      {"the folder removed", [&] { QDir(folder).removeRecursively(); }},
      {"another file in its place",
       [&] {
         const QString other = put(QStringLiteral("other.srm"), {'o', 't', 'h', 'e', 'r'});
         ASSERT_EQ(rename(QFile::encodeName(other).constData(), QFile::encodeName(srm()).constData()), 0);
       }},
  };
  const std::int64_t start_time = FakeDrivers::now;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QDir(folder).removeRecursively();
    ASSERT_TRUE(start(game(), "sms"));
    frames(2);
    play_for(2);
    ASSERT_EQ(file_bytes(srm()).size(), default_sram_size) << "not written while the game ran";
    c.take_away();
    play_for(3);
    std::vector<std::uint8_t> saved = file_bytes(srm());
    ASSERT_EQ(saved.size(), default_sram_size) << "not written again while the game ran";
    EXPECT_EQ(std::string(saved.begin(), saved.begin() + 5), "\001SAVE");
    {
      OtherSaveCopy other(srm());
      EXPECT_FALSE(other.held()) << "the new file is not held";
    }
    c.take_away();
    host->unload();
    saved = file_bytes(srm());
    ASSERT_EQ(saved.size(), default_sram_size) << "not written again at the stop";
    EXPECT_EQ(std::string(saved.begin(), saved.begin() + 5), "\001SAVE");
    EXPECT_TRUE(boxes.boxes.empty());
  }
  FakeDrivers::now = start_time;
}

// A save folder under a parent others may rename in: another user puts a
// link in the folder's place, to the player's private folder. The save
// there is neither read as battery RAM, nor copied into a state in the
// folder that user reads, nor written; the box names the link.
TEST_F(BatterySaveTest, ASaveFolderReachedThroughAnotherUsersLinkIsLeftAlone) {
  if (!can_plant_as_another_user()) GTEST_SKIP() << "only root can plant a link as another user";
  const std::vector<std::uint8_t> secret = {9, 'P', 'R', 'I', 'V', 'A', 'T', 'E'};
  const QString private_save = put(QStringLiteral("private/game.srm"), secret);
  chmod(QFile::encodeName(private_save).constData(), 0600);
  QDir().mkpath(in_base(QStringLiteral("shared")));
  const QString saves = in_base(QStringLiteral("shared/saves"));
  plant_link(in_base(QStringLiteral("private")), saves, true);
  Settings::set_string(setting::sms_path_sram, saves);
  Settings::set_string(setting::sms_path_savestate, saves);
  ASSERT_TRUE(start(game(), "sms"));
  const std::vector<QString> told = box_texts();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], QStringLiteral("Vantrel Warning: sram_unreadable\n") + saves +
                         QStringLiteral("/game.srm\nthe folder ") + saves +
                         QStringLiteral(" is a link another user made"));
  frames(2);
  EXPECT_EQ(cart_ram()[0], 1) << "the private save was read";
  host->save_state();
  EXPECT_EQ(fakes.screens[0]->message.rfind("Not saved in", 0), 0u) << fakes.screens[0]->message;
  play_for(3);
  host->unload();
  EXPECT_EQ(file_bytes(private_save), secret);
  EXPECT_EQ(QDir(in_base(QStringLiteral("private"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 1);
  Settings::set_string(setting::sms_path_sram, QString());
  Settings::set_string(setting::sms_path_savestate, QString());
}

// A battery file that is not the player's alone: another user's, or one
// with a second hard link (to the player's private file, which a hard link
// anywhere makes readable as the save). It is neither read nor written,
// and the box says why.
TEST_F(BatterySaveTest, ABatteryFileNotThePlayersAloneIsNeitherReadNorWritten) {
  const std::vector<std::uint8_t> secret = {9, 'P', 'R', 'I', 'V', 'A', 'T', 'E'};
  struct Case {
    const char* what;
    bool needs_root;
    std::function<void()> plant;
    const char* reason;
  };
  const QString private_file = in_base(QStringLiteral("private/secret"));
  const Case cases[] = {
      {"a second hard link to a private file", false,
       [&] { ASSERT_EQ(link(QFile::encodeName(private_file).constData(), QFile::encodeName(srm()).constData()), 0); },
       "the file has more than one hard link"},
      {"another user's file", true,
       [&] {
         put(QStringLiteral("sram/game.srm"), secret);
         ASSERT_EQ(chown(QFile::encodeName(srm()).constData(), other_user, other_user), 0);
       },
       "the file belongs to another user"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needs_root && !can_plant_as_another_user()) continue;
    boxes.boxes.clear();
    QDir(in_base(QStringLiteral("sram"))).removeRecursively();
    QDir().mkpath(in_base(QStringLiteral("sram")));
    put(QStringLiteral("private/secret"), secret);
    chmod(QFile::encodeName(private_file).constData(), 0600);
    c.plant();
    ASSERT_TRUE(start(game(), "sms"));
    const std::vector<QString> told = box_texts();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], QStringLiteral("Vantrel Warning: sram_unreadable\n") + srm() + QLatin1Char('\n') +
                           QLatin1String(c.reason));
    frames(2);
    EXPECT_EQ(cart_ram()[0], 1) << "the file was read";
    play_for(3);
    host->unload();
    EXPECT_EQ(box_texts().size(), 1u);
    EXPECT_EQ(file_bytes(srm()), secret);
    EXPECT_EQ(file_bytes(private_file), secret);
  }
}

// Any program that may read the save can take the file's own lock: the
// player's game still reads and writes its save (the box names the other
// program, which may be an older copy of this one), and only another copy
// of the program holds the save against it.
TEST_F(BatterySaveTest, AnotherProgramsLockOnTheFileNeitherTakesNorBlocksTheSave) {
  const std::vector<std::uint8_t> save = {7, 'S', 'A', 'V', 'E'};
  put(QStringLiteral("sram/game.srm"), save);
  const QString path = srm();
  OtherHolder program([path] {
    const int fd = open(QFile::encodeName(path).constData(), O_RDONLY);
    return fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0;
  });
  ASSERT_TRUE(program.held());
  ASSERT_TRUE(start(game(), "sms"));
  std::vector<QString> told = box_texts();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], QStringLiteral("Vantrel Warning: sram_locked_elsewhere\n") + srm());
  {
    OtherSaveCopy copy(srm());
    EXPECT_FALSE(copy.held()) << "another copy took the save";
  }
  frames(2);
  EXPECT_EQ(cart_ram()[0], 8) << "the save was not read";
  play_for(3);
  EXPECT_EQ(file_bytes(srm())[0], 8) << "not written while the game ran";
  host->unload();
  EXPECT_EQ(box_texts().size(), 1u);
  EXPECT_EQ(file_bytes(srm())[0], 8);
}

// The held save replaced during play by something that may not be written
// over: a folder of the player's own, or another user's link. The retry
// once a second finds the same cause each time; it is told in one box,
// while the box is open (its event loop runs the main loop's turns) the
// retry waits, and the RAM is kept: written once the place is free again.
TEST_F(BatterySaveTest, ASaveReplacedDuringPlayIsToldOnceAndItsRamKept) {
  struct Case {
    const char* what;
    bool needs_root;
    std::function<void()> replace;
    const char* reason;
  };
  const QString secret = in_base(QStringLiteral("private/secret"));
  const Case cases[] = {
      {"a folder of the player's own", false, [&] { QDir().mkpath(srm()); }, "Is a directory"},
      {"another user's link", true, [&] { plant_link(secret, srm(), true); }, "the file is a link another user made"},
  };
  const std::int64_t start_time = FakeDrivers::now;
  BoxesThatRunTheLoop boxes_open(5, [&] {
    ++FakeDrivers::now;
    frames(1);
    host->save_sram_when_due();
  });
  std::vector<QString>& told = boxes_open.told;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needs_root && !can_plant_as_another_user()) continue;
    told.clear();
    QDir(in_base(QStringLiteral("sram"))).removeRecursively();
    const std::vector<std::uint8_t> secret_bytes = {'P', 'R', 'I', 'V', 'A', 'T', 'E'};
    put(QStringLiteral("private/secret"), secret_bytes);
    ASSERT_TRUE(start(game(), "sms"));
    frames(2);
    play_for(2);
    ASSERT_EQ(file_bytes(srm()).size(), default_sram_size) << "not written while the game ran";
    QFile::remove(srm());
    c.replace();
    play_for(300);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], QStringLiteral("sram_replaced\n") + srm() + QLatin1Char('\n') + QLatin1String(c.reason));
    EXPECT_EQ(file_bytes(secret), secret_bytes);
    QFile::remove(srm());
    QDir(srm()).removeRecursively();
    play_for(3);
    const std::vector<std::uint8_t> saved = file_bytes(srm());
    ASSERT_EQ(saved.size(), default_sram_size) << "the session's RAM was dropped";
    EXPECT_EQ(std::string(saved.begin(), saved.begin() + 5), "\001SAVE");
    host->unload();
    EXPECT_EQ(told.size(), 1u);
  }
  FakeDrivers::now = start_time;
}

}  // namespace
