// A hold on one save file for as long as its game runs: two copies of the
// program that share a save folder (each with its own data folder) would
// each write their own battery RAM back, the later one undoing the other's
// game. The hold is the system's lock on the open file, so it ends with the
// process however that ends. A file that is not there yet is made empty to
// be held (an empty save holds no game); one still empty at the release is
// removed, whichever copy made it. A save that is a link another user made
// is refused (see own_link_target); one the player made is held at its end.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

class SaveLock {
 public:
  enum class Hold {
    Held,     // held now
    InUse,    // another process holds it
    Unheld,   // it cannot be held (its folder cannot be made, no regular
              // file is there, a file system without locks): nothing stops
              // its use, and it is used unheld
    Refused,  // a link another user made: nothing is to be read or written
              // through it
  };
  struct Taken {
    Hold hold;
    QString reason;  // why it is not held, when known
  };

  SaveLock() = default;
  ~SaveLock() { release(); }
  SaveLock(const SaveLock&) = delete;
  SaveLock& operator=(const SaveLock&) = delete;

  // The save is `path` from now on, whatever the answer.
  Taken take(const QString& path);
  void release();
  void swap(SaveLock& other);

  const QString& path() const { return path_; }
  bool held() const { return fd_ >= 0; }
  // Whether the held file is no longer at its name: removed (with its
  // folder, maybe), or another file put in its place.
  bool lost() const;
  // Replaces the save's bytes atomically (see write_user_file); the hold
  // goes over to the new file with no moment between. Empty on success,
  // else why not.
  QString write(const std::vector<std::uint8_t>& bytes);

 private:
  int fd_ = -1;
  QString path_;
  // The file the hold is on: the path, or the end of the player's links.
  QByteArray held_name_;
};
