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

namespace {

std::string reason(const char* step) { return std::string(step) + ": " + std::strerror(errno); }

const char temporary_mark[] = ".tmp";
constexpr std::size_t temporary_digits = 6;

// The longest file name the folder takes.
std::size_t longest_name(int folder) {
  const long longest = fpathconf(folder, _PC_NAME_MAX);
  return longest > 0 ? std::size_t(longest) : std::size_t(NAME_MAX);
}

// What a temporary's name starts with: the file's name, cut short when the
// mark and the digits would not fit after it (a save named with 250 bytes is
// still a save).
std::string temporary_stem(const std::string& file_name, std::size_t longest) {
  const std::size_t tail = sizeof temporary_mark - 1 + temporary_digits;
  return longest > tail && file_name.size() > longest - tail ? file_name.substr(0, longest - tail) : file_name;
}

// A new file beside the target, under a name no other writer has taken. Its
// writer holds the system's lock on it before the first byte goes in and
// until it is renamed or removed, which is how a later writer tells it from
// one a dead writer left.
// It is made with no more permissions than the file will have, so nobody
// can open it meanwhile who could not open the file.
int create_temporary(const OwnPlace& target, mode_t mode, std::string& name) {
  static unsigned counter = 0;
  const std::string stem = temporary_stem(target.name(), longest_name(target.folder())) + temporary_mark;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const unsigned salt = unsigned(getpid()) * 2654435761u ^ unsigned(std::time(nullptr)) ^ (++counter * 40503u);
    const std::string digits = std::to_string(salt % 1000000u);
    name = stem + std::string(temporary_digits - digits.size(), '0') + digits;
    const int fd =
        openat(target.folder(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode & 0777);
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

// Only the user's own: another user's file of such a name in a shared
// folder is theirs, whatever it is.
void remove_if_abandoned(int folder, const char* name) {
  const int fd = openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat held, named;
  if (fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == geteuid() &&
      (held.st_size > 0 || std::time(nullptr) - held.st_ctime > fresh_temporary_seconds) &&
      flock(fd, LOCK_EX | LOCK_NB) == 0 && fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
      named.st_dev == held.st_dev && named.st_ino == held.st_ino)
    unlinkat(folder, name, 0);
  close(fd);
}

void remove_abandoned_temporaries(const OwnPlace& target) {
  const std::string stem = temporary_stem(target.name(), longest_name(target.folder()));
  const int listing = openat(target.folder(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* entries = listing >= 0 ? fdopendir(listing) : nullptr;
  if (!entries) {
    if (listing >= 0) close(listing);
    return;
  }
  while (const dirent* entry = readdir(entries))
    if (is_temporary_of(entry->d_name, stem)) remove_if_abandoned(target.folder(), entry->d_name);
  closedir(entries);
}

// The new file's permissions: the old file's, or those a new file gets (the
// umask's, which the temporary got as it was made), within the widest
// allowed. A file its owner could not read is made the owner's to read and
// write, or the next load of what was saved would fail; any other mode is
// the owner's choice (a config.ini made read-only stays so).
mode_t made_mode(bool replacing, const struct stat& old, unsigned widest) {
  return (replacing ? old.st_mode : 0666) & widest & 07777;
}
mode_t kept_mode(bool replacing, mode_t made, int fd) {
  struct stat temporary;
  const mode_t mode = replacing ? made : fstat(fd, &temporary) == 0 ? temporary.st_mode & 07777 : mode_t(0600);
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

std::string write_file_atomically(const std::string& path, const void* bytes, std::size_t size,
                                  const AtomicWriteOptions& how) {
  if (how.held) *how.held = -1;
  const OwnPlace place(path, how.make_folders ? OwnPlace::Folders::Make : OwnPlace::Folders::MustExist);
  if (!place.found())
    return place.failure() == OwnPlace::Failure::Missing ? "cannot create the file: " + place.error() : place.error();
  return write_file_atomically(place, bytes, size, how);
}

std::string write_file_atomically(const OwnPlace& place, const void* bytes, std::size_t size,
                                  const AtomicWriteOptions& how) {
  if (how.held) *how.held = -1;
  const int folder = place.folder();
  const char* name = place.name().c_str();
  struct stat old;
  const bool replacing = fstatat(folder, name, &old, AT_SYMLINK_NOFOLLOW) == 0;
  // The walk followed the user's links: one there now was put there since.
  if (replacing && S_ISLNK(old.st_mode))
    return old.st_uid == geteuid() ? "cannot create the file: " + std::string(std::strerror(ELOOP))
                                   : "the file is a link another user made";
  if (replacing && !S_ISREG(old.st_mode))
    return std::string("cannot create the file: ") +
           (S_ISDIR(old.st_mode) ? std::strerror(EISDIR) : "not a regular file");
  // Renaming over it would take another user's file away from them.
  if (replacing && old.st_uid != geteuid()) return "the file belongs to another user";

  // Said before any temporary is made: the rename would say it only after.
  if (place.name().size() > longest_name(folder)) {
    errno = ENAMETOOLONG;
    return reason("cannot create the file");
  }
  remove_abandoned_temporaries(place);
  std::string temporary;
  const mode_t made = made_mode(replacing, old, how.widest_mode);
  const int fd = create_temporary(place, made, temporary);
  if (fd < 0) return reason("cannot create the file");
  std::string error;
  if (fchmod(fd, kept_mode(replacing, made, fd)) != 0) error = reason("cannot keep the file's permissions");
  if (error.empty() && !write_all(fd, static_cast<const char*>(bytes), size)) error = reason("cannot write");
  if (error.empty() && fsync(fd) != 0) error = reason("cannot flush to the disk");
  // The lock lasts while a descriptor of the temporary is open: a second one
  // keeps it over the rename, or another writer would take the closed
  // temporary for a dead writer's and remove it before it had its name.
  const int locked = error.empty() ? fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
  if (error.empty() && locked < 0) error = reason("cannot keep the file locked");
  if (close(fd) != 0 && error.empty()) error = reason("cannot close");
  if (error.empty() && renameat(folder, temporary.c_str(), folder, name) != 0)
    error = reason("cannot replace the file");
  if (!error.empty()) {
    unlinkat(folder, temporary.c_str(), 0);
    if (locked >= 0) close(locked);
    return error;
  }
  // The new name reaches the disk with the folder; the bytes already have.
  const int synced = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (synced >= 0) {
    fsync(synced);
    close(synced);
  }
  if (how.held)
    *how.held = locked;
  else
    close(locked);
  return std::string();
}
