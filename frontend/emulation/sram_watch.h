// When a running game's battery RAM goes to its file before the stop, so
// that an end the program never sees (the X server gone, kill -9, the power
// lost) keeps what the game saved. The RAM is looked at once a clock second,
// never in between, so a frame pays one comparison of the clock and no copy:
// - a look that finds the RAM as the file holds it writes nothing;
// - one that finds it changed since the look before waits a second more,
//   since a game's save takes a few frames and one half made must not reach
//   the file;
// - one that finds it as the look before did has it written, and so does a
//   look longest_wait_seconds after a change not yet written, for a game that
//   never leaves its RAM alone.
// A write that failed is tried again only after longest_wait_seconds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class SramWatch {
 public:
  static constexpr std::int64_t longest_wait_seconds = 10;

  // The RAM as its file holds it now: read at the start, or just written.
  void written(const std::uint8_t* ram, std::size_t size);
  // The file holds nothing of this RAM (another place, or no game).
  void forget();
  bool unchanged(const std::uint8_t* ram, std::size_t size) const;

  // Whether the RAM is to be written now, at clock second `now`.
  bool due(const std::uint8_t* ram, std::size_t size, std::int64_t now);
  void failed(std::int64_t now);

 private:
  static bool same(const std::vector<std::uint8_t>& kept, const std::uint8_t* ram, std::size_t size);
  // Whether `seconds` have passed since `since`; a clock set back counts as
  // passed, or it would hold the write up for as long as it went back.
  static bool passed(std::int64_t since, std::int64_t now, std::int64_t seconds);

  std::vector<std::uint8_t> in_file_;
  bool known_ = false;
  std::vector<std::uint8_t> last_look_;
  bool looked_ = false;
  std::int64_t looked_at_ = 0;
  bool waiting_ = false;  // a change not yet written, first seen at changed_at_
  std::int64_t changed_at_ = 0;
  bool failing_ = false;  // the last write failed at failed_at_
  std::int64_t failed_at_ = 0;
};
