// A hold on one save file (battery RAM, a cheat list) for as long as its game
// runs: two copies of the program that share a save folder (each with its
// own data folder) would each write their own file back, the later one
// undoing the other's game. The hold is a PrivateLock, which only the
// player's own processes can take or block, keyed by the save's folder
// (device and inode) and name: every write gives the file itself a new
// inode. It ends with the process however that ends.
//
// The path is walked once (OwnPlace), its missing folders made: the read,
// the hold and the writes all go through the folder found then, so a
// rename on the way cannot turn them elsewhere. Nothing is read or written
// through a link another user made anywhere on the path, nor a file that is
// not the player's alone (another user's, or one with a second hard link).
// The file's own lock (flock), which older copies of the program take, is
// taken too where it is free; one another program holds is named, and stops
// nothing, since anyone who may read the file can take it.
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "lib/files/own_place.h"
#include "lib/files/private_lock.h"

class SaveLock {
 public:
  enum class Hold {
    Held,     // held now
    InUse,    // another copy of the program holds it
    Unheld,   // it cannot be held (its folder cannot be made, no regular
              // file is there, no private folder for holds): nothing stops
              // its use, and it is used unheld
    Refused,  // a link another user made, or a file not the player's alone:
              // nothing is to be read or written through it
  };
  struct Taken {
    Hold hold;
    QString reason;  // why it is not held, when known
    // Another program holds the file's own lock.
    bool locked_elsewhere = false;
  };

  SaveLock() = default;
  ~SaveLock() { release(); }
  SaveLock(const SaveLock&) = delete;
  SaveLock& operator=(const SaveLock&) = delete;

  // The save is `path` from now on, whatever the answer. Its missing
  // folders are made unless `folders` says they must be there.
  Taken take(const QString& path, OwnPlace::Folders folders = OwnPlace::Folders::Make);
  void release();
  void swap(SaveLock& other);

  const QString& path() const { return path_; }
  bool held() const { return lock_.held(); }
  // Whether the file open since the take is no longer at its name: removed
  // (with its folder, maybe), or another file put in its place.
  bool lost() const;
  // The file as the take opened it, whole, into `bytes` (none when no file
  // was there). Empty on success, else why it could not be read: what is
  // there is no regular file, a read failed, or it holds more than
  // max_file_size bytes. For reading it line by line instead: file(), a
  // descriptor open for reading, or -1. Both only until the first write.
  QString read(std::vector<std::uint8_t>& bytes) const;
  int file() const { return fd_; }
  // Why what is at the name cannot be read; empty when it can, or when
  // nothing is there.
  const QString& unreadable() const { return unreadable_; }
  // The file's permission bits, or 07777 when there is no file.
  unsigned mode() const;
  // Replaces the save's bytes atomically (see write_file_atomically), never
  // more open than `widest_mode`; the hold goes over to the new file with no
  // moment between. Empty on success, else why not.
  QString write(const char* bytes, std::size_t size, unsigned widest_mode = 07777);
  QString write(const std::vector<std::uint8_t>& bytes) {
    return write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  // Removes the file while it is held, still at its name and empty: an
  // empty save holds no game (an older copy's hold made one).
  void remove_if_empty();
  // The folder and name the take walked to; not found when it was refused.
  const OwnPlace& place() const { return place_; }

 private:
  // Closes the file and ends the hold; the place stays.
  void let_go();

  PrivateLock lock_;
  OwnPlace place_;
  int fd_ = -1;  // the file, open since the take or the last write
  QString path_;
  QString unreadable_;  // why what is at the name cannot be read
};
