/*
 * written() and forget() record what the file holds; due() compares the RAM with that copy and
 * with the previous look; failed() holds back the next write.
 */
#include "frontend/emulation/sram_watch.h"

#include <algorithm>

bool SramWatch::same(const std::vector<std::uint8_t>& kept, const std::uint8_t* ram, std::size_t size) {
  return kept.size() == size && std::equal(ram, ram + size, kept.begin());
}

bool SramWatch::passed(std::int64_t since, std::int64_t now, std::int64_t seconds) {
  // Since 100 with 10 seconds: now 110 has passed, and now 95 also counts as passed.
  return now - since >= seconds || now < since;
}

void SramWatch::written(const std::uint8_t* ram, std::size_t size) {
  in_file_.assign(ram, ram + size);
  known_ = true;
  waiting_ = failing_ = false;
}

void SramWatch::forget() {
  in_file_.clear();
  known_ = false;
  last_look_.clear();
  looked_ = waiting_ = failing_ = false;
}

bool SramWatch::unchanged(const std::uint8_t* ram, std::size_t size) const {
  return known_ && same(in_file_, ram, size);
}

bool SramWatch::due(const std::uint8_t* ram, std::size_t size, std::int64_t now) {
  if (looked_ && now == looked_at_) return false;
  looked_ = true;
  looked_at_ = now;
  if (unchanged(ram, size)) {
    waiting_ = false;
    return false;
  }
  // Settled means this look matches the previous look. last_look_ is copied only when the two
  // differ.
  const bool settled = same(last_look_, ram, size);
  if (!settled) last_look_.assign(ram, ram + size);
  if (!waiting_) {
    waiting_ = true;
    changed_at_ = now;
  }
  // A failed write blocks writes until its wait is over, even for settled RAM. The start of the
  // change was still recorded above.
  if (failing_ && !passed(failed_at_, now, longest_wait_seconds)) return false;
  return settled || passed(changed_at_, now, longest_wait_seconds);
}

void SramWatch::failed(std::int64_t now) {
  failing_ = true;
  failed_at_ = now;
}
