// A hold on one save file for as long as its game runs: two copies of the
// program that share a save folder (each with its own data folder) would
// each write their own battery RAM back, the later one undoing the other's
// game. The hold is the system's lock on the open file, so it ends with the
// process however that ends. A file that is not there yet is made empty to
// be held (an empty save holds no game); one still empty at the release is
// removed, whichever copy made it.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

class SaveLock {
 public:
  SaveLock() = default;
  ~SaveLock() { release(); }
  SaveLock(const SaveLock&) = delete;
  SaveLock& operator=(const SaveLock&) = delete;

  // Empty when the file is held now, or cannot be held at all (its folder
  // cannot be made, it is no regular file, a file system without locks):
  // then nothing stops its use. Otherwise why not: another process holds it.
  // The save is `path` from now on, held or not.
  QString take(const QString& path);
  void release();
  void swap(SaveLock& other);

  const QString& path() const { return path_; }
  // Replaces the save's bytes atomically (see write_user_file); the hold
  // goes over to the new file with no moment between. Empty on success,
  // else why not.
  QString write(const std::vector<std::uint8_t>& bytes);

 private:
  int fd_ = -1;
  QString path_;
};
