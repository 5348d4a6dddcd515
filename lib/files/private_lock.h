// A hold that only the user's own processes can take or block: the system's
// lock (flock) on a file in the user's private runtime folder. A lock on the
// held file itself would do for two copies of the program, but the system
// grants it to anyone who may read the file, so another user could take it
// first and keep the player's game from ever saving. The lock files are
// named by a key the caller makes (the held thing's device, inode and name),
// so two ways to one file are one hold.
//
// The runtime folder is $XDG_RUNTIME_DIR when it is set and the user's alone
// (theirs, open to nobody else), else /tmp/vantrel-<uid>, made 0700 and
// checked the same way; "vantrel" in it holds the lock files. One of those
// that is another user's is refused, and nothing is held then.
#pragma once

#include <string>

class PrivateLock {
 public:
  enum class Taken {
    Held,
    Busy,         // another process of the user holds it
    Unavailable,  // no private folder, or no locks there: nothing is held
  };

  PrivateLock() = default;
  ~PrivateLock() { release(); }
  PrivateLock(const PrivateLock&) = delete;
  PrivateLock& operator=(const PrivateLock&) = delete;

  // `key` is a file name. One process may hold a key more than once (a hold
  // taken again over itself, while the old one is let go): the hold lasts
  // until the last of them is released.
  Taken take(const std::string& key, std::string& reason);
  void release();
  void swap(PrivateLock& other) { key_.swap(other.key_); }

  bool held() const { return !key_.empty(); }

 private:
  std::string key_;  // empty when nothing is held
};

// The folder the lock files go in, made when missing; -1 (with the reason)
// when no folder of the user's alone can be had. An O_PATH descriptor.
int private_lock_folder(std::string& reason);
