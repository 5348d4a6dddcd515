// A recent-list entry, "<system key> | <path>", taken apart again.
#pragma once

#include <QString>

struct RecentEntry {
  bool valid = false;
  QString key;
  QString path;
};

// Split at the first " | " (at the first "|" in an entry without one), so
// that a path holding "|" stays whole; both parts trimmed. An entry without
// a path is not valid.
RecentEntry split_recent_entry(const QString& entry);
