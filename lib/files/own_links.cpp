#include "lib/files/own_links.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace {

// As many links as the kernel follows in one path.
constexpr int longest_chain = 40;

std::string folder_part(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

std::string own_link_target(const std::string& path, std::string& error) {
  std::string at = path;
  for (int link = 0; link < longest_chain; ++link) {
    struct stat info;
    // What is not there, or cannot be looked at, is for the open to say.
    if (lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return at;
    if (info.st_uid != geteuid()) {
      error = "the file is a link another user made";
      return std::string();
    }
    char target[PATH_MAX];
    const ssize_t length = readlink(at.c_str(), target, sizeof target);
    if (length <= 0 || std::size_t(length) >= sizeof target) {
      error = std::strerror(length < 0 ? errno : ENAMETOOLONG);
      return std::string();
    }
    const std::string next(target, std::size_t(length));
    at = next.front() == '/' ? next : folder_part(at) + next;
  }
  error = std::strerror(ELOOP);
  return std::string();
}
