/*
 * Decodes Game Genie and Action Replay texts into CheatCode entries in one shared table, and puts
 * their bytes in place of reads: add decodes and appends, filter looks an address up only while
 * the table is enabled, and covers_page tells whether any code targets a 256-byte page.
 */
#include "core/cheat_table.h"

#include <optional>
#include <string>

namespace {

// Reads lower-case digits only, since decode folds case first. An empty view gives 0, and any
// other character gives no value.
std::optional<unsigned> hex(std::string_view digits) {
  unsigned value = 0;
  for (char c : digits) {
    if (c >= '0' && c <= '9')
      value = value << 4 | unsigned(c - '0');
    else if (c >= 'a' && c <= 'f')
      value = value << 4 | unsigned(c - 'a' + 10);
    else
      return std::nullopt;
  }
  return value;
}

}  // namespace

CheatTable& CheatTable::instance() {
  static CheatTable table;
  return table;
}

bool CheatTable::decode(std::string_view code, CheatCode& entry) {
  std::string s;
  for (char c : code) {
    if (c == ':' || c == '-' || c == ' ') continue;
    s += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
  }
  std::string_view t = s;
  // Nine digits make a Game Genie code. The address takes digits 2-4 as its low 12 bits and digit
  // 5, inverted, as the top nibble: "0F4" and "E" give 0x0F4 | 0x1 << 12 = 0x10F4. Digit 7 is only
  // checked for being hex.
  if (t.size() == 9) {  // Game Genie
    const auto value = hex(t.substr(0, 2)), low = hex(t.substr(2, 3)), high = hex(t.substr(5, 1)),
               c6 = hex(t.substr(6, 1)), c7 = hex(t.substr(7, 1)), c8 = hex(t.substr(8, 1));
    if (!value || !low || !high || !c6 || !c7 || !c8) return false;
    entry.kind = 1;
    entry.value = std::uint8_t(*value);
    entry.address = *low | (*high ^ 0xF) << 12;
    entry.compare = std::uint8_t(((*c6 << 2) | (*c8 >> 2) | (*c8 << 6)) ^ 0xBA);
    return true;
  }
  // Eight digits lose their first two. Six digits are then a 4-digit address and a 2-digit value:
  // "00C12305" gives 0xC123 and 0x05.
  if (t.size() == 8) t.remove_prefix(2);
  if (t.size() != 6) return false;
  const auto address = hex(t.substr(0, 4)), value = hex(t.substr(4, 2));
  if (!address || !value) return false;
  entry.kind = 0;  // Action Replay
  entry.address = *address;
  entry.value = std::uint8_t(*value);
  entry.compare = 0;
  return true;
}

bool CheatTable::add(std::string_view code) {
  CheatCode entry;
  // A full table refuses even a valid code before decoding it.
  if (count_ == CheatCode::max_active || !decode(code, entry)) return false;
  entries_[count_++] = entry;
  enabled_ = true;
  return true;
}

bool CheatTable::covers_page(unsigned page) const {
  if (!enabled_) return false;
  for (int i = 0; i < count_; i++)
    if (entries_[i].address >> 8 == page) return true;
  return false;
}

std::uint8_t CheatTable::lookup(std::uint32_t address, std::uint8_t byte) const {
  for (int i = 0; i < count_; i++) {
    const CheatCode& e = entries_[i];
    if (e.address != address) continue;
    // The first entry for the address wins. A Game Genie entry replaces the byte only when the
    // byte read equals compare.
    return (e.kind == 0 || e.compare == byte) ? e.value : byte;
  }
  return byte;
}
