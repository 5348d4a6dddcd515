/*
 * Makes each missing folder of a path with mkdir, from the top down, and reports the first part
 * that cannot be made.
 */
#include "lib/files/make_folders.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace {

bool is_folder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string make_folders(const std::string& folder) {
  if (folder.empty() || is_folder(folder)) return std::string();
  // Each part from the top down: one that is there already is passed over.
  for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
    const std::string part = folder.substr(0, end);
    // Parts ending in a slash come from doubled slashes and are skipped.
    if (!part.empty() && part.back() != '/' && mkdir(part.c_str(), 0777) != 0) {
      const int error = errno;
      // EEXIST is accepted only when the part is a folder; otherwise the error given is ENOTDIR.
      if (error != EEXIST || !is_folder(part))
        return "cannot create the folder " + part + ": " + std::strerror(error == EEXIST ? ENOTDIR : error);
    }
    if (end == std::string::npos) return std::string();
  }
}
