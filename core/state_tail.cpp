/*
 * Checks the image's last bytes for the mark, the format and the end of the blocks, then checks
 * that the row count makes the lengths add up, before any cartridge record field is read.
 */
#include "core/state_tail.h"

#include <algorithm>
#include <iterator>

#include "core/state_layout.h"
#include "lib/bytes/little_endian.h"

using namespace StateLayout;

StateTail::Found StateTail::find(const std::uint8_t* image, std::uint32_t size, StateTail& tail) {
  // With zero rows the tail is 52 bytes, so any image under 64 bytes cannot hold the header and a
  // tail.
  if (!image || size < header + tail_size(0)) return Absent;
  const std::uint8_t* end = image + size;
  if (!std::equal(std::begin(mark), std::end(mark), end - sizeof mark,
                  [](char want, std::uint8_t got) { return std::uint8_t(want) == got; }))
    return Absent;
  const std::uint32_t blocks_end = get_le32(end - footer);
  if (get_le32(end - footer + 4) != tail_format) return Broken;
  // Whatever the footer says, the blocks hold at least the header and the
  // tail holds at least its fixed parts.
  if (blocks_end < header || blocks_end > size - tail_size(0)) return Broken;
  const std::uint8_t* record = image + blocks_end;
  const std::uint32_t rows = get_le16(record + cartridge_record);
  // The 64-bit sum keeps a large blocks_end from wrapping, and the lengths must match exactly or
  // the image counts as broken.
  if (rows > most_picture_rows || std::uint64_t{blocks_end} + tail_size(rows) != size) return Broken;
  tail = StateTail::record(record);
  tail.blocks_end = blocks_end;
  tail.rows = rows;
  return Whole;
}

StateTail StateTail::record(const std::uint8_t* record) {
  StateTail tail;
  tail.console = record[record_console];
  tail.as_sms = record[record_as_sms] != 0;
  tail.digest.assign(reinterpret_cast<const char*>(record + record_digest), digest_size);
  return tail;
}
