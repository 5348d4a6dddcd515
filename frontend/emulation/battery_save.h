// A running game's battery save: the cartridge's battery RAM and its file,
// "<the system's battery folder>/<base name>.srm". The player's save is
// never lost nor handed to anyone else:
// - The file is held while its game runs (SaveLock): a second copy of the
//   program on the same save folder is told, and neither reads nor writes
//   it. Where no hold can be had (no private folder for holds, a folder not
//   made yet) the save is read and written all the same, unheld. Another
//   program that holds the file's own lock is named, and stops nothing.
// - At the start the file is read into the RAM as far as it goes; its bytes
//   beyond the RAM (the tail) are written back after it.
// - A file that is there but could not be read, is reached through a link
//   another user made, or is not the player's alone, is told and never
//   written over.
// - RAM the game changed is written while it runs, once it has settled
//   (SramWatch), and at the stop (an erased save too, when a file holds the
//   old one), atomically; RAM as the file holds it is not written, and blank
//   RAM with no file writes none. A failed write is told once while the
//   game runs, and always at the stop.
// - The folder is read at each write: a changed one takes the save under
//   the hold of the file there, with that file's tail. A place another copy
//   holds, or whose file could not be read, is told once and left alone;
//   the save stays where it was.
// - A file removed (its folder too) or replaced while the game runs is
//   written again at the next settle and at the stop, its folder made again,
//   under a hold on the new file. Something put in its place that may not
//   be written (another user's link or file, a folder) is told once for
//   each cause, and the RAM is kept: it is written once the place is free
//   again, and a stop before that says it was not written.
// - While a box about the save is open, the turns of the main loop that its
//   event loop runs leave the save alone.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "frontend/emulation/sram_watch.h"
#include "frontend/support/save_lock.h"

class BatterySave {
 public:
  // The save of the game `base_name` of the system `system_key`, in the
  // folder that system's setting names now.
  static QString path_for(const QString& system_key, const QString& base_name);

  // A game starts with `size` bytes of battery RAM at `ram` (null: it has
  // none, and nothing is held, read or written); the RAM must stay until
  // stop().
  void start(const QString& system_key, const QString& base_name, std::uint8_t* ram, std::uint32_t size);
  // At every turn of the main loop while the game runs, `now` the clock's
  // second.
  void write_when_due(std::int64_t now);
  // The last write, then the hold let go and the game forgotten.
  void stop();
  // The widest permissions a file that carries this RAM may have (a state):
  // those of the battery file, or any when there is none.
  unsigned widest_copy_mode() const;

 private:
  struct Found {
    bool ok;
    QString key;     // when not: the box's text
    QString reason;  // and why
    bool locked_elsewhere = false;
  };
  // Takes the hold on `path` and reads the file's tail (and the RAM from
  // it, when `into_ram`); not ok when the file may not be used. On success
  // the save is at `path` from now on.
  Found hold_and_read(const QString& path, bool into_ram);
  // The held file into `ram` (when given) as far as it goes, its bytes
  // beyond that into `tail`; empty, else why it could not be read.
  QString read(const SaveLock& hold, std::uint8_t* ram, std::vector<std::uint8_t>& tail) const;
  // A warning box about the save, with the main loop's looks at it paused.
  void tell(const QString& key, const QString& path, const QString& reason);
  void move_to(const QString& path);
  // The file the RAM was in has gone or was replaced: it is to be written.
  void notice_lost_file();
  // False when the write failed (and was told).
  bool write(bool at_stop);
  void forget();

  QString system_key_;
  QString base_name_;
  std::uint8_t* ram_ = nullptr;
  std::uint32_t size_ = 0;
  SaveLock hold_;
  SramWatch watch_;  // the RAM as the file holds it
  QString path_;     // where the save was read from, and is written to
  std::vector<std::uint8_t> tail_;
  // The file at path_ may hold a save of the player's that could not be
  // read, or is another copy's or another user's: it is never written.
  bool leave_file_alone_ = false;
  // A new place refused and told: not told again.
  QString refused_path_;
  // Why the held file's place, taken by something else while the game ran,
  // may not be written now; told once for each cause, and looked at again
  // each second.
  QString refused_cause_;
  bool telling_ = false;  // a box about the save is open
  // A write while the game ran failed and was told: not told again until
  // one succeeds.
  bool write_failure_told_ = false;
  std::int64_t looked_for_file_at_ = -1;  // the clock second of the last look
};
