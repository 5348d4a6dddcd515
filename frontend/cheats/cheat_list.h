// The cheat codes of the running cartridge, each with a description and an
// active flag. Every change rebuilds the console machine's cheat table from
// the active codes, in list order; the list is read from the cartridge's
// ".cht" file when it starts and written back when it stops.
#pragma once

#include "core/codes.h"
#include "frontend/support/save_lock.h"

#include <QString>
#include <cstdint>
#include <vector>

class CheatHost;
class QIODevice;

struct CheatEntry {
  int type = 0;  // 1 Game Genie, 0 Action Replay
  bool active = false;
  int address = 0;
  std::uint8_t value = 0;
  std::uint8_t compare = 0;  // Game Genie only
  QString code;              // as the user typed it
  QString description;
};

class CheatList {
 public:
  // The cheats page holds this many codes, so no more are kept.
  static constexpr int kMaxEntries = 100;
  // The console machine applies this many codes at once.
  static constexpr int kMaxActive = CheatCode::max_active;
  // The longest line of a cheat file, in bytes without its line end.
  static constexpr int kMaxLineBytes = 1024;

  static CheatList& instance();
  // Where active codes go; without a host they stay in the list only.
  void set_host(CheatHost* host) { host_ = host; }

  // Fills the entry's type, address, value and compare; false when the code
  // (case aside, whole and untrimmed) is in none of the three forms.
  static bool decode(const QString& code, CheatEntry& entry);

  // Each is false and changes nothing when the code does not decode, the
  // description cannot be stored (a line break, or too long for a file
  // line), the position is out of range, or the change would make more than
  // kMaxActive codes active (or more than kMaxEntries codes).
  bool add(const QString& code, const QString& description, bool active);
  bool edit(int position, const QString& code, const QString& description);
  bool remove(int position);
  bool toggle(int position);
  // The active codes into the core's table; false when it refused one.
  bool sync_to_core();

  int count() const { return int(entries_.size()); }
  const CheatEntry& entry(int position) const { return entries_[std::size_t(position)]; }

  // The cheat folder of a system key, read from its setting at every call.
  static QString folder(const QString& system_key);
  // Empties the list, and before that writes it to the cartridge's file
  // (deletes the file for an empty list) when it was changed by add, edit
  // or remove since the load, or when it goes to another file than it came
  // from. A file there that the load did not take whole (lines it skipped,
  // codes past kMaxEntries, a read that failed, or not read at all) is kept
  // as "<name>.bak" (or .bak2, .bak3...) rather than replaced. When the file
  // cannot be written, warns with "cheat_save" and the path, keeps the list
  // and the old file, and returns false. An empty base name (no cartridge)
  // touches no file.
  bool save(const QString& base_name, const QString& system_key);
  // Empties the list and reads the cartridge's file into it, inactive; a
  // missing file (or no cartridge: an empty base name) leaves it empty, a
  // file that is there but cannot be read is reported ("cheat_unreadable").
  // The file is held (SaveLock) until the save: one another copy of the
  // program holds is left to it, unread, and one reached through another
  // user's link or not the player's alone is reported and left alone; a
  // changed list then cannot be saved there, which the save says.
  void load(const QString& base_name, const QString& system_key);
  // The reading part of `load`, into an emptied list: at most kMaxEntries
  // codes; a line that is not "code|description", is longer than
  // kMaxLineBytes or holds a code that does not decode is skipped. True when
  // every line but empty ones was taken and the file was read to its end.
  bool read_from(QIODevice& file);

 private:
  int active_count() const;
  // Undoes a change the core's table refused.
  bool restore(std::vector<CheatEntry> before);

  // Notes a change that was made (`made`) and passes it on.
  bool mark_changed(bool made) {
    changed_ = changed_ || made;
    return made;
  }
  // Empties the list and forgets where it came from.
  void forget_file();

  std::vector<CheatEntry> entries_;
  CheatHost* host_ = nullptr;
  bool changed_ = false;  // by the player, since the load
  QString read_path_;     // the file the load read, or tried to
  bool read_whole_ = false;
  SaveLock hold_;       // on read_path_, from the load to the save
  QString left_alone_;  // why read_path_ is not to be written, when not
};
