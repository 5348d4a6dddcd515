#include "frontend/support/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <string>

bool FolderLock::take(const QString& folder) {
  release();
  // Close-on-exec: a program started from here must not inherit the hold.
  const int fd = open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return true;
  struct stat info;
  if (fstat(fd, &info) != 0) {
    close(fd);
    return true;
  }
  std::string reason;
  const std::string key = "folder-" + std::to_string(info.st_dev) + "-" + std::to_string(info.st_ino);
  if (hold_.take(key, reason) == PrivateLock::Taken::Busy) {
    close(fd);
    return false;
  }
  // The folder's own lock too, which copies from before the private hold
  // look for. Anyone who may read the folder can take that one, so it
  // decides nothing here.
  static_cast<void>(flock(fd, LOCK_EX | LOCK_NB));
  fd_ = fd;
  return true;
}

void FolderLock::release() {
  hold_.release();
  if (fd_ < 0) return;
  close(fd_);  // closing the only descriptor ends the folder's own lock
  fd_ = -1;
}
