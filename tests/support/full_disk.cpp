/*
 * Makes a folder behave as a full disk, either by mounting a tiny tmpfs and filling it or by
 * failing writes into it. The interposed write() replaces the library's for the whole test program
 * and fails only while `armed` is set and the descriptor points into `armed_folder`. The
 * constructor runs `prepare` before the disk fills or the interposer arms, so those files are
 * written normally.
 */
#include "tests/support/full_disk.h"

#include "tests/support/fd_folder.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>

namespace {

const char kFiller[] = ".filler";
std::atomic<bool> armed{false};
std::string armed_folder;  // with a closing "/"

// A mount namespace of this process alone, so the tmpfs is nobody else's.
bool own_mount_namespace() {
  // Static, so the namespace is unshared once per process; making "/" private keeps the tmpfs
  // mount from propagating elsewhere.
  static const bool done = unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  return done;
}

void fill(const std::string& folder) {
  const int fd = open((folder + "/" + kFiller).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return;
  char block[4096] = {};
  // Zero blocks are written until the tmpfs refuses one; with `armed` false these go to the real
  // write().
  while (write(fd, block, sizeof block) > 0) {
  }
  close(fd);
}

}  // namespace

extern "C" ssize_t write(int fd, const void* bytes, size_t count) {
  using Write = ssize_t (*)(int, const void*, size_t);
  // Looked up once; every descriptor outside the armed folder reaches the next write() in link
  // order.
  static const Write real = reinterpret_cast<Write>(dlsym(RTLD_NEXT, "write"));
  if (armed.load(std::memory_order_relaxed) && fd_in_folder(fd, armed_folder)) {
    errno = ENOSPC;
    return -1;
  }
  return real(fd, bytes, count);
}

FullDisk::FullDisk(Kind kind, const std::string& folder, const std::function<void()>& prepare)
    : folder_(std::filesystem::absolute(folder).lexically_normal().string()), kind_(kind) {
  std::filesystem::create_directories(folder_);
  if (kind_ == Kind::Real) {
    // A failed mount leaves ready_ false and `prepare` unrun.
    if (!own_mount_namespace() || mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=256k") != 0) return;
    prepare();
    fill(folder_);
  } else {
    prepare();
    // Canonical, so it matches the resolved path that /proc/self/fd gives back.
    armed_folder = std::filesystem::canonical(folder_).string() + "/";
    armed = true;
  }
  ready_ = true;
}

FullDisk::~FullDisk() {
  armed = false;
  // A detached unmount succeeds even while files on the tmpfs are still open.
  if (kind_ == Kind::Real && ready_) umount2(folder_.c_str(), MNT_DETACH);
}

std::vector<std::string> FullDisk::names() const {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
    const std::string name = entry.path().filename().string();
    if (name != kFiller) found.push_back(name);
  }
  // Sorted, so tests can compare against a fixed list.
  std::sort(found.begin(), found.end());
  return found;
}
