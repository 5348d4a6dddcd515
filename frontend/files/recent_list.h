// RecentList: a short-lived view of the ten most recently loaded cartridges,
// kept newest first in the text settings "recent0" to "recent9". It reads
// them when made (compacting free places away at once) and writes them back
// when told to. While "recent_lock" is on nothing is added.
//
// An entry is the system key, " | " and the path. "config.ini" trims its
// values, cuts them at "=" and the menu splits entries at "|", so a path's
// "%", "|", "=" and blanks at its ends are stored percent-escaped; ordinary
// paths are stored as they are. Read entries back with split_entry().
#pragma once

#include <QString>
#include <QStringList>

class RecentList {
 public:
  RecentList();

  int count() const { return names_.size(); }
  // Newest first; free places are empty texts at the end.
  QStringList entries() const { return entries_; }

  // False, changing nothing, while "recent_lock" is on, for an entry already
  // listed (it keeps its place) and for an empty entry; otherwise the entry
  // becomes the first and the last one falls off.
  bool add(const QString& entry);
  void clear();
  // Moves the entries to the front, in their order.
  void compact();
  void store() const;

  // The entry for a cartridge, or an empty text when the path holds a control
  // character (a line break would add a line to "config.ini").
  static QString make_entry(const QString& system_key, const QString& path);
  // The key and path of an entry; false for a text with no "|".
  static bool split_entry(const QString& entry, QString* system_key, QString* path);

 private:
  QStringList names_;
  QStringList entries_;
};
