#include "tests/support/short_reads.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

std::atomic<bool> armed{false};
std::string armed_folder;  // with a closing "/"
off_t readable_bytes = 0;

bool in_armed_folder(int fd) {
  char link[64];
  char target[PATH_MAX];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, target, sizeof target - 1);
  if (n <= 0) return false;
  target[n] = 0;
  return std::strncmp(target, armed_folder.c_str(), armed_folder.size()) == 0;
}

}  // namespace

extern "C" ssize_t read(int fd, void* bytes, size_t count) {
  using Read = ssize_t (*)(int, void*, size_t);
  static const Read real = reinterpret_cast<Read>(dlsym(RTLD_NEXT, "read"));
  if (armed.load(std::memory_order_relaxed) && in_armed_folder(fd)) {
    const off_t at = lseek(fd, 0, SEEK_CUR);
    if (at >= readable_bytes) return 0;
    count = std::min<size_t>(count, size_t(readable_bytes - at));
  }
  return real(fd, bytes, count);
}

ShortReads::ShortReads(const std::string& folder, off_t readable) {
  armed_folder = std::filesystem::canonical(folder).string() + "/";
  readable_bytes = readable;
  armed = true;
}

ShortReads::~ShortReads() { armed = false; }
