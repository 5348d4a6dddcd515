/*
 * Walks a path one component at a time from an O_PATH descriptor on the root or the working
 * folder, opening each component without following it, so a link is seen as itself and its owner
 * is read from what was opened. A link made by the user or the superuser has its target's
 * components put in front of those left, and the walk goes on from the root again when the target
 * is absolute; another user's link ends the walk as refused. Missing folders on the way are made
 * when asked, the last component is only looked at, and the folder holding it stays open with its
 * name. Failures go through fail, which leaves the folder at -1.
 */
#include "lib/files/own_place.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <deque>
#include <utility>

namespace {

// As many links as the kernel follows in one path.
constexpr int longest_chain = 40;
// Rounds of making a folder that another process removes as soon as it is
// there: a walk that never ends would hang the program.
constexpr int make_rounds = 3;

// The superuser counts as trusted too, since it could replace anything on the way anyway.
bool made_by_a_trusted_user(uid_t owner) { return owner == geteuid() || owner == 0; }

// The components of `path`, put in front of `parts` in their order.
void put_in_front(const std::string& path, std::deque<std::string>& parts) {
  // Empty components are skipped, so "a//b/" gives "a", "b"; with "c" already waiting, parts
  // becomes "a", "b", "c".
  std::deque<std::string> components;
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = path.find('/', start);
    const std::size_t end = slash == std::string::npos ? path.size() : slash;
    if (end > start) components.push_back(path.substr(start, end - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  parts.insert(parts.begin(), components.begin(), components.end());
}

int open_start(bool from_root) { return open(from_root ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC); }

// The path walked so far, as the user wrote it, for the messages.
std::string joined(const std::string& walked, const std::string& part) {
  // For the messages only: "." then "a" gives "a", "/" then "a" gives "/a", "saves" then "a" gives
  // "saves/a".
  if (walked == ".") return part;
  return walked == "/" ? "/" + part : walked + "/" + part;
}

std::string reason(int error) { return std::strerror(error); }

}  // namespace

OwnPlace::OwnPlace(const std::string& path, Folders folders) { walk(path, folders); }

bool OwnPlace::walk(const std::string& path, Folders folders) {
  std::deque<std::string> parts;
  put_in_front(path, parts);
  const bool from_root = !path.empty() && path.front() == '/';
  int at = open_start(from_root);
  if (at < 0) return fail(reason(errno));
  std::string walked = from_root ? "/" : ".";
  std::string name = ".";
  int links = 0;
  const auto give_up = [&](const std::string& error, Failure failure = Failure::Other) {
    close(at);
    return fail(error, failure);
  };
  while (!parts.empty()) {
    const std::string part = std::move(parts.front());
    parts.pop_front();
    const bool last = parts.empty();
    if (part == ".") {
      if (last) name = part;
      continue;
    }
    const std::string here = joined(walked, part);
    int next = -1;
    for (int round = 0;; ++round) {
      // O_PATH with O_NOFOLLOW opens a link itself rather than failing, so the fstat below sees
      // the link.
      next = openat(at, part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
      // The last component is never made here; when it cannot be opened it ends the walk with next
      // still -1.
      if (next >= 0 || last) break;
      const int error = errno;
      if (error != ENOENT) return give_up(reason(error));
      if (folders == Folders::MustExist) return give_up(reason(error), Failure::Missing);
      // Rounds 0 to 2 each try mkdirat; at round 3 the walk gives up with ENOENT. EEXIST means
      // another process made it first, so the open is tried again.
      if (round == make_rounds || (mkdirat(at, part.c_str(), 0777) != 0 && errno != EEXIST))
        return give_up("cannot create the folder " + here + ": " + reason(round == make_rounds ? ENOENT : errno));
    }
    if (next < 0) {
      // The file is not there (yet), or cannot be looked at: for the
      // caller's open or write to say.
      name = part;
      break;
    }
    // What was opened is what is looked at: no check and use can race.
    struct stat info;
    if (fstat(next, &info) != 0) {
      const int error = errno;
      close(next);
      return give_up(reason(error));
    }
    if (S_ISLNK(info.st_mode)) {
      char target[PATH_MAX];
      // An empty path reads the link that next is open on; links is counted only for trusted
      // links.
      const ssize_t length = made_by_a_trusted_user(info.st_uid) && ++links <= longest_chain
                                 ? readlinkat(next, "", target, sizeof target)
                                 : -1;
      // Saved before close, which may change errno.
      const int error = errno;
      close(next);
      if (!made_by_a_trusted_user(info.st_uid))
        return give_up(last ? std::string("the file is a link another user made")
                            : "the folder " + here + " is a link another user made",
                       Failure::Refused);
      if (links > longest_chain) return give_up(reason(ELOOP));
      if (length <= 0 || std::size_t(length) >= sizeof target)
        return give_up(reason(length < 0 ? error : ENAMETOOLONG));
      const std::string to(target, std::size_t(length));
      put_in_front(to, parts);
      // A relative target is walked on from at, the folder that holds the link.
      if (to.front() == '/') {
        close(at);
        at = open_start(true);
        if (at < 0) return fail(reason(errno));
        walked = "/";
      }
      // A target such as "/" has no components, so the root itself is what was named.
      if (parts.empty()) name = ".";  // a link to the root
      continue;
    }
    if (last) {
      close(next);
      name = part;
      break;
    }
    if (!S_ISDIR(info.st_mode)) {
      close(next);
      return give_up(folders == Folders::Make ? "cannot create the folder " + here + ": " + reason(ENOTDIR)
                                              : reason(ENOTDIR));
    }
    close(at);
    at = next;
    walked = here;
  }
  // The descriptor now belongs to this object and is closed by the destructor or a move
  // assignment.
  folder_ = at;
  name_ = name;
  return true;
}

bool OwnPlace::fail(const std::string& error, Failure failure) {
  error_ = error;
  failure_ = failure;
  return false;
}

OwnPlace::~OwnPlace() {
  if (folder_ >= 0) close(folder_);
}

// Members are already at their defaults (folder_ -1), so the assignment closes nothing.
OwnPlace::OwnPlace(OwnPlace&& other) noexcept { *this = std::move(other); }

OwnPlace& OwnPlace::operator=(OwnPlace&& other) noexcept {
  if (this != &other) {
    if (folder_ >= 0) close(folder_);
    // The other's descriptor becomes -1, so only one of the two ever closes it.
    folder_ = std::exchange(other.folder_, -1);
    name_ = std::move(other.name_);
    error_ = std::move(other.error_);
    failure_ = other.failure_;
  }
  return *this;
}

std::string not_own_file(const struct stat& info) {
  if (info.st_uid != geteuid()) return "the file belongs to another user";
  // Folders are left out since their link count also counts their own "." and their subfolders'
  // "..".
  if (!S_ISDIR(info.st_mode) && info.st_nlink > 1) return "the file has more than one hard link";
  return std::string();
}
