// For the tests' interposed system calls: whether a descriptor is open on a
// file inside a folder.
#pragma once

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

// `folder` is canonical and ends in "/".
inline bool fd_in_folder(int fd, const std::string& folder) {
  char link[64];
  char target[PATH_MAX];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, target, sizeof target - 1);
  if (n <= 0) return false;
  target[n] = 0;
  return std::strncmp(target, folder.c_str(), folder.size()) == 0;
}
