/*
 * Interposes read() for the test program: while a ShortReads lives, reads on descriptors
 * fd_in_folder places in its folder stop at `readable` bytes, and every other read goes to the
 * next read() that dlsym finds.
 */
#include "tests/support/short_reads.h"

#include "tests/support/fd_folder.h"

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

}  // namespace

extern "C" ssize_t read(int fd, void* bytes, size_t count) {
  using Read = ssize_t (*)(int, void*, size_t);
  static const Read real = reinterpret_cast<Read>(dlsym(RTLD_NEXT, "read"));
  if (armed.load(std::memory_order_relaxed) && fd_in_folder(fd, armed_folder)) {
    const off_t at = lseek(fd, 0, SEEK_CUR);
    if (at >= readable_bytes) return 0;
    // With readable 100 and the offset at 90, a 64-byte read is cut to 10 bytes, and the next read
    // returns 0.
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
