// Cheat codes, applied by substituting bytes on every CPU memory read. One
// table serves both console units; the host refills it between frames.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/codes.h"

class CheatTable {
 public:
  static CheatTable& instance();

  // False for a 21st code or a text that is not a code; the table is then unchanged.
  bool add(std::string_view code);
  void clear() {
    count_ = 0;
    enabled_ = false;
  }
  static bool decode(std::string_view code, CheatCode& entry);

  std::uint8_t filter(std::uint32_t address, std::uint8_t byte) const {
    return enabled_ ? lookup(address, byte) : byte;
  }
  // Whether a code replaces bytes of the 256-byte page `page`.
  bool covers_page(unsigned page) const;

  int count() const { return count_; }

 private:
  std::uint8_t lookup(std::uint32_t address, std::uint8_t byte) const;

  CheatCode entries_[CheatCode::max_active] = {};
  std::int32_t count_ = 0;
  bool enabled_ = false;
};
