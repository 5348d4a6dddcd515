// A hold on one save file for as long as its game runs: two copies of the
// program that share a save folder (each with its own data folder) would
// each write their own battery RAM back at the stop, the later one undoing
// the other's game. The hold is the system's lock on the open file, so it
// ends with the process however that ends. A file that is not there yet is
// made empty to be held (an empty save holds no game) and removed again at
// the release when it is still empty.
#pragma once

#include <QString>

class SaveLock {
 public:
  SaveLock() = default;
  ~SaveLock() { release(); }
  SaveLock(const SaveLock&) = delete;
  SaveLock& operator=(const SaveLock&) = delete;

  // Empty when the file is held now, or cannot be held at all (its folder
  // cannot be made, it is no regular file, a file system without locks):
  // then nothing stops its use. Otherwise why not: another process holds it.
  QString take(const QString& path);
  void release();

 private:
  int fd_ = -1;
  QString path_;
  bool made_ = false;  // this hold made the empty file
};
