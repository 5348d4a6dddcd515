// A battery save in a folder others may write, or whose file goes while its
// game runs: what the hold answers, links planted in the save's name, and a
// save file removed or replaced during play.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <functional>
#include <string>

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
  QString srm() const { return in_base(QStringLiteral("sram/sms/game.srm")); }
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
         QDir().mkpath(in_base(QStringLiteral("sram/sms")));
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
      QDir().mkpath(in_base(QStringLiteral("sram/sms")));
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
    QDir().mkpath(in_base(QStringLiteral("sram/sms")));
    plant_link(QStringLiteral("../../my saves/game.srm"), srm(), false);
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

}  // namespace
