// Where the cheat list sends its active codes: the console machine's cheat
// table, reached through the emulation host, which registers itself with
// `CheatList::set_host`.
#pragma once

class CheatHost {
 public:
  // Empties the console machine's cheat table.
  virtual void clear_cheats() = 0;
  // One code as 8-bit Latin-1 text; false when the table refuses it (not a
  // code, or the table is full).
  virtual bool add_cheat(const char* code) = 0;

 protected:
  ~CheatHost() = default;
};
