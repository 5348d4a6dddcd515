// Files that give fewer bytes than they hold, as a failing disk or a file
// cut while it is read does: while a ShortReads lives, read() on a file in
// its folder ends (returns 0) at `readable` bytes. Link
// tests/support/short_reads.cpp into the test program: it carries the
// interposed read().
#pragma once

#include <sys/types.h>
#include <string>

class ShortReads {
 public:
  ShortReads(const std::string& folder, off_t readable);
  ~ShortReads();
  ShortReads(const ShortReads&) = delete;
  ShortReads& operator=(const ShortReads&) = delete;
};
