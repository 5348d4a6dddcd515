#include "lib/files/private_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

struct Hold {
  int folder;  // where its file is, to remove it at the end
  int file;
  int users;
};

// The keys this process holds. A child made by fork() inherits the
// descriptors, not the holds: its first look lets go of them.
std::map<std::string, Hold>& holds() {
  // Never destroyed, so that a hold let go at the process's end, from
  // whatever destructor, still finds it.
  static auto& taken = *new std::map<std::string, Hold>;
  static pid_t owner = getpid();
  if (owner != getpid()) {
    for (const auto& [key, hold] : taken) {
      close(hold.file);
      close(hold.folder);
    }
    taken.clear();
    owner = getpid();
  }
  return taken;
}

bool users_alone(int fd) {
  struct stat info;
  return fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

// The folder `name` in `at`, made private when missing; -1 when what is
// there is not the user's alone.
int private_folder(int at, const char* name) {
  if (at < 0) return -1;
  mkdirat(at, name, 0700);
  const int fd = openat(at, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0 && !users_alone(fd)) {
    close(fd);
    return -1;
  }
  return fd;
}

int runtime_folder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/') {
    const int fd = open(runtime, O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0 && users_alone(fd)) return fd;
    if (fd >= 0) close(fd);
  }
  // Named by the user alone, so every copy of theirs finds the same folder
  // whatever its environment.
  const int tmp = open("/tmp", O_PATH | O_DIRECTORY | O_CLOEXEC);
  const int fd = private_folder(tmp, ("vantrel-" + std::to_string(geteuid())).c_str());
  if (tmp >= 0) close(tmp);
  return fd;
}

bool still_named(int folder, const std::string& key, int file) {
  struct stat named, open_file;
  return fstat(file, &open_file) == 0 && fstatat(folder, key.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         named.st_dev == open_file.st_dev && named.st_ino == open_file.st_ino;
}

}  // namespace

int private_lock_folder(std::string& reason) {
  const int runtime = runtime_folder();
  const int folder = private_folder(runtime, "vantrel");
  if (runtime >= 0) close(runtime);
  if (folder < 0) reason = "no private folder for the holds";
  return folder;
}

PrivateLock::Taken PrivateLock::take(const std::string& key, std::string& reason) {
  release();
  std::map<std::string, Hold>& taken = holds();
  if (const auto hold = taken.find(key); hold != taken.end()) {
    ++hold->second.users;
    key_ = key;
    return Taken::Held;
  }
  const int folder = private_lock_folder(reason);
  if (folder < 0) return Taken::Unavailable;
  // A hold let go (its file removed) between this one's open and lock is
  // no hold: a few rounds find the file that stays.
  for (int round = 0; round < 3; ++round) {
    const int file = openat(folder, key.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file < 0) {
      reason = std::strerror(errno);
      close(folder);
      return Taken::Unavailable;
    }
    if (flock(file, LOCK_EX | LOCK_NB) != 0) {
      const int error = errno;
      close(file);
      close(folder);
      if (error == EWOULDBLOCK) return Taken::Busy;
      reason = std::strerror(error);
      return Taken::Unavailable;
    }
    if (still_named(folder, key, file)) {
      taken[key] = Hold{folder, file, 1};
      key_ = key;
      return Taken::Held;
    }
    close(file);
  }
  reason = "the hold's file was replaced while it was taken";
  close(folder);
  return Taken::Unavailable;
}

void PrivateLock::release() {
  if (key_.empty()) return;
  std::map<std::string, Hold>& taken = holds();
  if (const auto hold = taken.find(key_); hold != taken.end() && --hold->second.users == 0) {
    // Removed while still held, so no other process holds it meanwhile.
    unlinkat(hold->second.folder, key_.c_str(), 0);
    close(hold->second.file);  // closing the only descriptor ends the lock
    close(hold->second.folder);
    taken.erase(hold);
  }
  key_.clear();
}
