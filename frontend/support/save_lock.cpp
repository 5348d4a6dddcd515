#include "frontend/support/save_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <utility>

#include "frontend/support/user_file.h"
#include "lib/files/make_folders.h"

namespace {

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether `path` still names the file open at `fd`: one removed or replaced
// between the open and the lock is not the save any more.
bool still_named(int fd, const QByteArray& path, struct stat* held = nullptr) {
  struct stat open_file, named;
  if (fstat(fd, &open_file) != 0 || stat(path.constData(), &named) != 0 || !same_file(open_file, named)) return false;
  if (held) *held = open_file;
  return true;
}

}  // namespace

QString SaveLock::take(const QString& path) {
  release();
  path_ = path;
  const QByteArray name = QFile::encodeName(path);
  const int slash = path.lastIndexOf(QLatin1Char('/'));
  if (slash > 0 && !make_folders(QFile::encodeName(path.left(slash)).toStdString()).empty()) return QString();
  // Another copy may remove the empty file it made between this one's open
  // and lock; a few rounds find the file that stays.
  for (int round = 0; round < 3; ++round) {
    // Close-on-exec, and no wait on a pipe of the save's name.
    const int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = open(name.constData(), flags | O_CREAT | O_EXCL, 0666);
    if (fd < 0 && errno == EEXIST) fd = open(name.constData(), flags);
    if (fd < 0) return QString();
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
      close(fd);
      return QString();
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const bool held_elsewhere = errno == EWOULDBLOCK;
      close(fd);
      return held_elsewhere ? QStringLiteral("another copy of Vantrel is playing this game") : QString();
    }
    if (still_named(fd, name)) {
      fd_ = fd;
      return QString();
    }
    close(fd);
  }
  return QString();
}

void SaveLock::release() {
  if (fd_ >= 0) {
    struct stat held;
    const QByteArray name = QFile::encodeName(path_);
    // Removed while still held, so no other copy holds it meanwhile; one a
    // copy killed while it held the save left behind goes too.
    if (still_named(fd_, name, &held) && held.st_size == 0) unlink(name.constData());
    close(fd_);  // closing the only descriptor ends the lock
    fd_ = -1;
  }
  path_.clear();
}

void SaveLock::swap(SaveLock& other) {
  std::swap(fd_, other.fd_);
  std::swap(path_, other.path_);
}

QString SaveLock::write(const std::vector<std::uint8_t>& bytes) {
  int held = -1;
  const QString error = write_user_file(path_, reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()),
                                        Folder::Make, fd_ >= 0 ? &held : nullptr);
  if (held >= 0) {
    close(fd_);  // the old file's, gone from the folder now
    fd_ = held;
  }
  return error;
}
