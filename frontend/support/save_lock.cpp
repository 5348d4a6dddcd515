#include "frontend/support/save_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <utility>

#include "frontend/support/user_file.h"
#include "lib/files/atomic_write.h"
#include "lib/files/file_limits.h"
#include "lib/files/regular_file.h"

namespace {

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether the file open at `fd` is still the one at its name in its folder.
bool still_named(int fd, const OwnPlace& place, struct stat* held = nullptr) {
  struct stat open_file, named;
  if (fstat(fd, &open_file) != 0 || open_file.st_nlink == 0 ||
      fstatat(place.folder(), place.name().c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !same_file(open_file, named))
    return false;
  if (held) *held = open_file;
  return true;
}

QString system_reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// The hold's name: the folder's device and inode, and the file's name,
// hashed to fit a file name whatever its length.
std::string hold_key(const OwnPlace& place, std::string& reason) {
  struct stat folder;
  if (fstat(place.folder(), &folder) != 0) {
    reason = std::strerror(errno);
    return std::string();
  }
  const QByteArray name =
      QCryptographicHash::hash(QByteArray::fromStdString(place.name()), QCryptographicHash::Sha256).toHex().left(32);
  return "save-" + QByteArray::number(qulonglong(folder.st_dev), 16).toStdString() + "-" +
         QByteArray::number(qulonglong(folder.st_ino), 16).toStdString() + "-" + name.toStdString();
}

}  // namespace

SaveLock::Taken SaveLock::take(const QString& path, OwnPlace::Folders folders) {
  release();
  path_ = path;
  place_ = OwnPlace(QFile::encodeName(path).toStdString(), folders);
  if (!place_.found()) {
    const QString reason = QString::fromLocal8Bit(place_.error().c_str());
    // A walk that ended at something there (links that loop) did not end at
    // a folder that could not be made: that may hold the player's save.
    if (place_.failure() == OwnPlace::Failure::Other && holds_data(path)) unreadable_ = reason;
    return {place_.failure() == OwnPlace::Failure::Refused ? Hold::Refused : Hold::Unheld, reason};
  }
  std::string why;
  const std::string key = hold_key(place_, why);
  const PrivateLock::Taken hold = key.empty() ? PrivateLock::Taken::Unavailable : lock_.take(key, why);
  if (hold == PrivateLock::Taken::Busy) {
    place_ = OwnPlace();
    return {Hold::InUse, QStringLiteral("another copy of Vantrel is playing this game")};
  }
  const QString unheld = hold == PrivateLock::Taken::Held ? QString() : QString::fromLocal8Bit(why.c_str());
  const Hold kept = unheld.isEmpty() ? Hold::Held : Hold::Unheld;
  // Close-on-exec, no wait on a pipe of the save's name, and no link
  // followed that was put there since the walk.
  fd_ = openat(place_.folder(), place_.name().c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW);
  if (fd_ < 0) {
    if (errno == ENOENT) return {kept, unheld};  // nothing there yet
    unreadable_ = system_reason(errno);
    lock_.release();
    return {Hold::Unheld, unreadable_};
  }
  struct stat info;
  const bool known = fstat(fd_, &info) == 0;
  if (!known || !S_ISREG(info.st_mode)) {
    unreadable_ = known ? QString::fromLatin1(not_regular_kind(info.st_mode)) : system_reason(errno);
    let_go();
    return {Hold::Unheld, QStringLiteral("not a regular file")};
  }
  const std::string not_own = not_own_file(info);
  if (!not_own.empty()) {
    unreadable_ = QString::fromLocal8Bit(not_own.c_str());
    let_go();
    return {Hold::Refused, unreadable_};
  }
  const int flags = fcntl(fd_, F_GETFL);
  if (flags < 0 || fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0) unreadable_ = system_reason(errno);
  const bool locked_elsewhere = flock(fd_, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  return {kept, unheld, locked_elsewhere};
}

void SaveLock::let_go() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  lock_.release();
}

void SaveLock::release() {
  let_go();
  place_ = OwnPlace();
  path_.clear();
  unreadable_.clear();
}

void SaveLock::swap(SaveLock& other) {
  lock_.swap(other.lock_);
  std::swap(place_, other.place_);
  std::swap(fd_, other.fd_);
  std::swap(path_, other.path_);
  std::swap(unreadable_, other.unreadable_);
}

bool SaveLock::lost() const { return fd_ >= 0 && !still_named(fd_, place_); }

QString SaveLock::read(std::vector<std::uint8_t>& bytes) const {
  bytes.clear();
  if (!unreadable_.isEmpty()) return unreadable_;
  if (fd_ < 0) return QString();
  struct stat info;
  if (fstat(fd_, &info) != 0 || lseek(fd_, 0, SEEK_SET) != 0)
    return QStringLiteral("cannot read the file: ") + system_reason(errno);
  if (info.st_size > off_t(max_file_size)) return QStringLiteral("the file is larger than 8,389,120 bytes");
  bytes.resize(std::size_t(info.st_size));
  // A file that gives fewer bytes than it has (it shrank, or the disk failed
  // midway) was not read: its caller must not take it for the whole file.
  for (std::size_t got = 0; got < bytes.size();) {
    const ssize_t n = ::read(fd_, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const QString reason = n < 0 ? system_reason(errno) : QStringLiteral("it ended early");
      bytes.clear();
      return QStringLiteral("cannot read the file: ") + reason;
    }
    got += std::size_t(n);
  }
  return QString();
}

unsigned SaveLock::mode() const {
  struct stat info;
  return fd_ >= 0 && fstat(fd_, &info) == 0 ? unsigned(info.st_mode & 07777) : 07777u;
}

QString SaveLock::write(const char* bytes, std::size_t size, unsigned widest_mode) {
  if (!place_.found()) return write_user_file(path_, bytes, qint64(size), Folder::Make, widest_mode);
  int held = -1;
  AtomicWriteOptions how;
  how.widest_mode = widest_mode;
  how.held = &held;
  const std::string error = write_file_atomically(place_, bytes, size, how);
  if (held >= 0) {
    if (fd_ >= 0) close(fd_);  // the old file's, gone from the folder now
    fd_ = held;
    unreadable_.clear();
  }
  return QString::fromLocal8Bit(error.c_str());
}

void SaveLock::remove_if_empty() {
  struct stat held;
  if (fd_ >= 0 && still_named(fd_, place_, &held) && held.st_size == 0)
    unlinkat(place_.folder(), place_.name().c_str(), 0);
}
