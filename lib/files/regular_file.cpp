/*
 * Opens a path for reading without blocking, keeps it only when fstat on the open descriptor shows
 * a regular file, then makes its reads blocking again; other kinds are named for the refusal.
 */
#include "lib/files/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

const char* not_regular_kind(mode_t mode) {
  if (S_ISDIR(mode)) return std::strerror(EISDIR);
  if (S_ISFIFO(mode)) return "a pipe, not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device, not a file";
  return "not a regular file";
}

int open_regular_file(const char* path, std::string& error) {
  // O_NONBLOCK makes the open of a FIFO without writer return at once.
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return -1;
  }
  struct stat info;
  const bool known = fstat(fd, &info) == 0;
  // When fstat itself fails, errno still holds its reason.
  if (!known || !S_ISREG(info.st_mode)) {
    error = known ? not_regular_kind(info.st_mode) : std::strerror(errno);
    close(fd);
    return -1;
  }
  const int flags = fcntl(fd, F_GETFL);
  // Without this a read on the regular file could act as non-blocking.
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    error = std::strerror(errno);
    close(fd);
    return -1;
  }
  return fd;
}
