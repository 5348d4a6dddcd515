// A save folder under a parent another user may rename in: that user swaps
// the folder for a link to the player's private folder and back, as fast as
// the system lets them, while the player's saves are read. No read may ever
// give the private file's bytes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

#include "frontend/files/rom_file.h"

namespace {

TEST(SaveFolderRace, ALinkSwappedInWhileASaveIsReadIsNeverFollowed) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can plant a link as another user";
  QTemporaryDir scratch;
  ASSERT_TRUE(scratch.isValid());
  const QByteArray base = QFile::encodeName(scratch.path());
  ASSERT_TRUE(QDir().mkpath(scratch.path() + QStringLiteral("/shared/saves")));
  ASSERT_TRUE(QDir().mkpath(scratch.path() + QStringLiteral("/private")));
  const auto put = [&](const char* relative, const QByteArray& bytes) {
    QFile file(scratch.path() + QLatin1Char('/') + QLatin1String(relative));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  };
  put("shared/saves/game.srm", "the shared save");
  put("private/game.srm", "PRIVATE");
  const QByteArray saves = base + "/shared/saves", swap = base + "/shared/swap";
  ASSERT_EQ(symlink((base + "/private").constData(), swap.constData()), 0);
  ASSERT_EQ(lchown(swap.constData(), 65534, 65534), 0);

  std::atomic<bool> done{false};
  std::atomic<int> swaps{0};
  std::thread other_user([&] {
    while (!done.load()) {
      if (renameat2(AT_FDCWD, saves.constData(), AT_FDCWD, swap.constData(), RENAME_EXCHANGE) == 0) ++swaps;
    }
  });
  int private_reads = 0, shared_reads = 0;
  constexpr int reads = 20000;
  for (int i = 0; i < reads; ++i) {
    RomFile file;
    file.set_path(QString::fromLocal8Bit(saves) + QStringLiteral("/game.srm"), RomFile::Links::PlayersOnly);
    const std::uint8_t* bytes = file.load();
    if (!bytes) continue;
    const QByteArray read(reinterpret_cast<const char*>(bytes), int(file.size()));
    private_reads += read == "PRIVATE";
    shared_reads += read == "the shared save";
  }
  done = true;
  other_user.join();
  EXPECT_EQ(private_reads, 0) << "of " << reads << " reads";
  EXPECT_GT(shared_reads, 0) << "no read found the shared save";
  EXPECT_GT(swaps.load(), 0);
}

}  // namespace
