#include "lib/files/atomic_write.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "lib/files/own_links.h"

namespace {

std::string reason(const char* step) { return std::string(step) + ": " + std::strerror(errno); }

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

const char temporary_mark[] = ".tmp";
constexpr std::size_t temporary_digits = 6;

// The longest file name the folder takes.
std::size_t longest_name(const std::string& folder) {
  const long longest = pathconf(folder.c_str(), _PC_NAME_MAX);
  return longest > 0 ? std::size_t(longest) : std::size_t(NAME_MAX);
}

// What a temporary's name starts with: the file's name, cut short when the
// mark and the digits would not fit after it (a save named with 250 bytes is
// still a save).
std::string temporary_stem(const std::string& file_name, std::size_t longest) {
  const std::size_t tail = sizeof temporary_mark - 1 + temporary_digits;
  return longest > tail && file_name.size() > longest - tail ? file_name.substr(0, longest - tail) : file_name;
}

std::string file_name_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A new file beside the target, under a name no other writer has taken. Its
// writer holds the system's lock on it before the first byte goes in and
// until it is renamed or removed, which is how a later writer tells it from
// one a dead writer left.
int create_temporary(const std::string& target, std::string& name) {
  static unsigned counter = 0;
  const std::string folder = folder_of(target);
  const std::string stem = folder + "/" + temporary_stem(file_name_of(target), longest_name(folder)) + temporary_mark;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const unsigned salt = unsigned(getpid()) * 2654435761u ^ unsigned(std::time(nullptr)) ^ (++counter * 40503u);
    const std::string digits = std::to_string(salt % 1000000u);
    name = stem + std::string(temporary_digits - digits.size(), '0') + digits;
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) flock(fd, LOCK_EX);  // nobody else has the new file open yet
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// The name a temporary with the stem has: the mark and digits only.
bool is_temporary_of(const char* entry, const std::string& stem) {
  const std::size_t prefix = stem.size() + sizeof temporary_mark - 1;
  if (std::strncmp(entry, stem.c_str(), stem.size()) != 0 ||
      std::strncmp(entry + stem.size(), temporary_mark, sizeof temporary_mark - 1) != 0 || !entry[prefix])
    return false;
  for (const char* c = entry + prefix; *c; ++c)
    if (*c < '0' || *c > '9') return false;
  return true;
}

// A temporary is a dead writer's when nobody holds its lock and it has bytes
// in it: a live writer locks its temporary before it writes, so the only
// unlocked temporary a live writer has is an empty one it made a moment ago.
// One emptied by a writer killed at once goes once it is a minute old.
constexpr time_t fresh_temporary_seconds = 60;

void remove_if_abandoned(const std::string& name) {
  const int fd = open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat held, named;
  if (fstat(fd, &held) == 0 && S_ISREG(held.st_mode) &&
      (held.st_size > 0 || std::time(nullptr) - held.st_ctime > fresh_temporary_seconds) &&
      flock(fd, LOCK_EX | LOCK_NB) == 0 && lstat(name.c_str(), &named) == 0 && named.st_dev == held.st_dev &&
      named.st_ino == held.st_ino)
    unlink(name.c_str());
  close(fd);
}

void remove_abandoned_temporaries(const std::string& target) {
  const std::string folder = folder_of(target);
  const std::string stem = temporary_stem(file_name_of(target), longest_name(folder));
  DIR* entries = opendir(folder.c_str());
  if (!entries) return;
  while (const dirent* entry = readdir(entries))
    if (is_temporary_of(entry->d_name, stem)) remove_if_abandoned(folder + "/" + entry->d_name);
  closedir(entries);
}

// The new file's permissions: the old file's, or those a new file gets. A
// file its owner could not read is made the owner's to read and write, or
// the next load of what was saved would fail; any other mode is the
// owner's choice (a config.ini made read-only stays so).
mode_t kept_mode(bool replacing, const struct stat& old, int fd) {
  struct stat made;
  const mode_t mode = (replacing ? old.st_mode : fstat(fd, &made) == 0 ? made.st_mode : mode_t(0600)) & 07777;
  return mode & S_IRUSR ? mode : mode | S_IRUSR | S_IWUSR;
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

std::string write_file_atomically(const std::string& path, const void* bytes, std::size_t size, int* held) {
  if (held) *held = -1;
  // A link the user made is followed, so it stays a link, even one that
  // names no file yet.
  std::string refused;
  const std::string target = own_link_target(path, refused);
  if (target.empty()) return refused;
  struct stat old;
  const bool replacing = lstat(target.c_str(), &old) == 0;
  if (replacing && !S_ISREG(old.st_mode))
    return std::string("cannot create the file: ") +
           (S_ISDIR(old.st_mode) ? std::strerror(EISDIR) : "not a regular file");
  // Renaming over it would take another user's file away from them.
  if (replacing && old.st_uid != geteuid()) return "the file belongs to another user";

  // Said before any temporary is made: the rename would say it only after.
  if (file_name_of(target).size() > longest_name(folder_of(target))) {
    errno = ENAMETOOLONG;
    return reason("cannot create the file");
  }
  remove_abandoned_temporaries(target);
  std::string temporary;
  const int fd = create_temporary(target, temporary);
  if (fd < 0) return reason("cannot create the file");
  std::string error;
  if (fchmod(fd, kept_mode(replacing, old, fd)) != 0) error = reason("cannot keep the file's permissions");
  if (error.empty() && !write_all(fd, static_cast<const char*>(bytes), size)) error = reason("cannot write");
  if (error.empty() && fsync(fd) != 0) error = reason("cannot flush to the disk");
  // The lock lasts while a descriptor of the temporary is open: a second one
  // keeps it over the rename, or another writer would take the closed
  // temporary for a dead writer's and remove it before it had its name.
  const int locked = error.empty() ? fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
  if (error.empty() && locked < 0) error = reason("cannot keep the file locked");
  if (close(fd) != 0 && error.empty()) error = reason("cannot close");
  if (error.empty() && rename(temporary.c_str(), target.c_str()) != 0) error = reason("cannot replace the file");
  if (!error.empty()) {
    unlink(temporary.c_str());
    if (locked >= 0) close(locked);
    return error;
  }
  // The new name reaches the disk with the folder; the bytes already have.
  const int folder = open(folder_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    fsync(folder);
    close(folder);
  }
  if (held)
    *held = locked;
  else
    close(locked);
  return std::string();
}
