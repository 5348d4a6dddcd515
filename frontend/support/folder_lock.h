// A hold on the folder the program keeps its files in, for as long as the
// program runs: two copies on one folder would each write back their own
// config.ini, battery saves and states at the end, the later one undoing the
// other's. The hold is the system's lock on the open folder, so it ends with
// the process however that ends; a copy that crashed leaves nothing behind.
#pragma once

#include <QString>

class FolderLock {
 public:
  FolderLock() = default;
  ~FolderLock() { release(); }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // False only while another process holds `folder`. A folder that cannot
  // be opened or locked at all (a file system without locks) is not held
  // and does not stop the program.
  bool take(const QString& folder);
  void release();

 private:
  int fd_ = -1;
};
