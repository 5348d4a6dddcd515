#include "lib/files/atomic_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

std::string reason(const char* step) { return std::string(step) + ": " + std::strerror(errno); }

// The file to replace: a link's target, so the link itself survives.
std::string target_of(const std::string& path) {
  struct stat info;
  if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

// A new file beside the target, under a name no other writer has taken.
int create_temporary(const std::string& target, std::string& name) {
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const unsigned salt = unsigned(getpid()) * 2654435761u ^ unsigned(std::time(nullptr)) ^ (++counter * 40503u);
    name = target + ".tmp" + std::to_string(salt % 1000000u);
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

bool write_all(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    bytes += n;
    size -= std::size_t(n);
  }
  return true;
}

}  // namespace

std::string write_file_atomically(const std::string& path, const void* bytes, std::size_t size) {
  const std::string target = target_of(path);
  struct stat old;
  const bool replacing = stat(target.c_str(), &old) == 0;
  if (replacing && !S_ISREG(old.st_mode))
    return std::string("cannot create the file: ") + (S_ISDIR(old.st_mode) ? std::strerror(EISDIR) : "not a regular file");

  std::string temporary;
  const int fd = create_temporary(target, temporary);
  if (fd < 0) return reason("cannot create the file");
  std::string error;
  if (replacing && fchmod(fd, old.st_mode & 07777) != 0) error = reason("cannot keep the file's permissions");
  if (error.empty() && !write_all(fd, static_cast<const char*>(bytes), size)) error = reason("cannot write");
  if (error.empty() && fsync(fd) != 0) error = reason("cannot flush to the disk");
  if (close(fd) != 0 && error.empty()) error = reason("cannot close");
  if (error.empty() && rename(temporary.c_str(), target.c_str()) != 0) error = reason("cannot replace the file");
  if (!error.empty()) {
    unlink(temporary.c_str());
    return error;
  }
  // The new name reaches the disk with the folder; the bytes already have.
  const int folder = open(folder_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    fsync(folder);
    close(folder);
  }
  return std::string();
}
