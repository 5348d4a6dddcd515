#include "frontend/support/save_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstring>
#include <utility>

#include "frontend/support/user_file.h"
#include "lib/files/make_folders.h"
#include "lib/files/own_links.h"

namespace {

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether `name` still names the file open at `fd`: one removed or replaced
// since it was opened is not the save any more.
bool still_named(int fd, const QByteArray& name, struct stat* held = nullptr) {
  struct stat open_file, named;
  if (fstat(fd, &open_file) != 0 || open_file.st_nlink == 0 || lstat(name.constData(), &named) != 0 ||
      !same_file(open_file, named))
    return false;
  if (held) *held = open_file;
  return true;
}

QString system_reason() { return QString::fromLocal8Bit(std::strerror(errno)); }

}  // namespace

SaveLock::Taken SaveLock::take(const QString& path) {
  release();
  path_ = path;
  std::string refused;
  const std::string end = own_link_target(QFile::encodeName(path).toStdString(), refused);
  if (end.empty()) return {Hold::Refused, QString::fromLocal8Bit(refused.c_str())};
  held_name_ = QByteArray::fromStdString(end);
  const int slash = held_name_.lastIndexOf('/');
  if (slash > 0) {
    const std::string made = make_folders(held_name_.left(slash).toStdString());
    if (!made.empty()) return {Hold::Unheld, QString::fromLocal8Bit(made.c_str())};
  }
  // Another copy may remove the empty file it made between this one's open
  // and lock; a few rounds find the file that stays.
  for (int round = 0; round < 3; ++round) {
    // Close-on-exec, no wait on a pipe of the save's name, and no link
    // followed that was put there since its end was found.
    const int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW;
    int fd = open(held_name_.constData(), flags | O_CREAT | O_EXCL, 0666);
    if (fd < 0 && errno == EEXIST) fd = open(held_name_.constData(), flags);
    if (fd < 0) return {Hold::Unheld, system_reason()};
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
      close(fd);
      return {Hold::Unheld, QStringLiteral("not a regular file")};
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const bool in_use = errno == EWOULDBLOCK;
      const QString reason = system_reason();
      close(fd);
      if (in_use) return {Hold::InUse, QStringLiteral("another copy of Vantrel is playing this game")};
      return {Hold::Unheld, reason};
    }
    if (still_named(fd, held_name_)) {
      fd_ = fd;
      return {Hold::Held, QString()};
    }
    close(fd);
  }
  return {Hold::Unheld, QStringLiteral("the file was replaced while it was taken")};
}

void SaveLock::release() {
  if (fd_ >= 0) {
    struct stat held;
    // Removed while still held, so no other copy holds it meanwhile; one a
    // copy killed while it held the save left behind goes too.
    if (still_named(fd_, held_name_, &held) && held.st_size == 0) unlink(held_name_.constData());
    close(fd_);  // closing the only descriptor ends the lock
    fd_ = -1;
  }
  path_.clear();
  held_name_.clear();
}

void SaveLock::swap(SaveLock& other) {
  std::swap(fd_, other.fd_);
  std::swap(path_, other.path_);
  std::swap(held_name_, other.held_name_);
}

bool SaveLock::lost() const { return fd_ >= 0 && !still_named(fd_, held_name_); }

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
