// Reaching a user's file through folders others may write: a save folder two
// players share, or one whose parent is shared. The path is walked one
// component at a time, each folder opened without following a link, and a
// link anywhere on the way is followed only when the user made it (or the
// superuser, who could replace anything on the way anyway), as the kernel
// follows links in sticky folders. Another user's link could point the walk
// at anything the user may read or write: a private file read as a save and
// copied where that user reads it, or a third user's file replaced. The links
// the user made keep working.
//
// What the walk found stays open, and every read, hold and write through it
// goes by that folder, so a folder renamed or swapped for a link afterwards
// cannot turn them elsewhere.
#pragma once

#include <sys/stat.h>

#include <string>

class OwnPlace {
 public:
  enum class Folders { MustExist, Make };

  OwnPlace() = default;
  // The folder `path` names its last component in, and that component, after
  // the user's own links (a chain of them, one that names no file yet too:
  // it stays a link once the file is made). With Folders::Make the folders
  // that are missing on the way are made.
  OwnPlace(const std::string& path, Folders folders);
  ~OwnPlace();
  OwnPlace(OwnPlace&& other) noexcept;
  OwnPlace& operator=(OwnPlace&& other) noexcept;
  OwnPlace(const OwnPlace&) = delete;
  OwnPlace& operator=(const OwnPlace&) = delete;

  bool found() const { return folder_ >= 0; }
  // An O_PATH descriptor on the folder, for the *at calls.
  int folder() const { return folder_; }
  // The file's name in the folder; "." when the path names a folder itself.
  const std::string& name() const { return name_; }
  // When not found: why, and what it was: a folder on the way missing
  // (nothing there yet), or a link another user made (nothing to be read or
  // written through it); else a folder that could not be made or entered.
  enum class Failure { None, Missing, Refused, Other };
  const std::string& error() const { return error_; }
  Failure failure() const { return failure_; }

 private:
  bool walk(const std::string& path, Folders folders);
  bool fail(const std::string& error, Failure failure = Failure::Other);

  int folder_ = -1;
  std::string name_;
  std::string error_;
  Failure failure_ = Failure::None;
};

// Empty when the file `info` describes is the user's alone, else why it is
// no file of theirs to read or replace: another user's, or one with a second
// name elsewhere (a hard link to a private file reads as that file).
std::string not_own_file(const struct stat& info);
