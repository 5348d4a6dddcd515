// The tail of a save-state image (core/state_layout.h), read from the raw
// bytes so that an image is judged before anything of the running unit
// changes.
#pragma once

#include <cstdint>
#include <string>

struct StateTail {
  enum Found { Absent, Broken, Whole };

  // Absent: the image does not end in the footer's mark (made before states
  // carried a tail). Broken: it does, but the parts the footer and the row
  // count give do not add up to the image's length, or the format is
  // another. Whole: `tail` holds what the image says.
  static Found find(const std::uint8_t* image, std::uint32_t size, StateTail& tail);
  // The cartridge record's fields at `record` (its bytes must be there).
  static StateTail record(const std::uint8_t* record);

  int console = 0;
  bool as_sms = false;
  std::string digest;  // 32 characters as stored; all zero bytes when none was recorded
  std::uint32_t blocks_end = 0;
  std::uint32_t rows = 0;
};
