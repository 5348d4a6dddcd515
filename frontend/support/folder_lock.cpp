#include "frontend/support/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>

bool FolderLock::take(const QString& folder) {
  release();
  // Close-on-exec: a program started from here must not inherit the hold.
  const int fd = open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return true;
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
    fd_ = fd;
    return true;
  }
  const bool held_elsewhere = errno == EWOULDBLOCK;
  close(fd);
  return !held_elsewhere;
}

void FolderLock::release() {
  if (fd_ < 0) return;
  close(fd_);  // closing the only descriptor ends the lock
  fd_ = -1;
}
