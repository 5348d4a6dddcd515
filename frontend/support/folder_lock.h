// A hold on the folder the program keeps its files in, for as long as the
// program runs: two copies on one folder would each write back their own
// config.ini, battery saves and states at the end, the later one undoing the
// other's. The hold is a lock in the player's private runtime folder
// (PrivateLock), keyed by the folder's device and inode, so that no other
// user can take it first and keep the program from starting; it ends with
// the process however that ends, and a copy that crashed leaves nothing
// that holds.
#pragma once

#include <QString>

#include "lib/files/private_lock.h"

class FolderLock {
 public:
  FolderLock() = default;
  ~FolderLock() { release(); }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // False only while another copy of the player's holds `folder`. A folder
  // that cannot be opened, or a player without a private folder for holds,
  // is not held and does not stop the program.
  bool take(const QString& folder);
  void release();

 private:
  PrivateLock hold_;
  int fd_ = -1;
};
