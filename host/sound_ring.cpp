#include "host/sound_ring.h"

void SoundRing::reset() {
  last_play_ = 0;
  write_ = kBlocks - 1;
  queued_ = kBlocks - 1;
}

bool SoundRing::cursor_at(std::uint64_t cursor, unsigned ahead) {
  const std::uint64_t passed = cursor - last_play_;
  last_play_ = cursor;
  queued_ = passed >= kBlocks ? -1 : queued_ - static_cast<int>(passed);
  if (queued_ > 1) return false;
  // Written as "one before, 11 queued" so that next_block lands on the
  // block `ahead` of the cursor's with that many queued.
  write_ = static_cast<unsigned>((cursor + ahead + kBlocks - 1) % kBlocks);
  queued_ = static_cast<int>((ahead + kBlocks - 1) % kBlocks);
  return true;
}

unsigned SoundRing::next_block() {
  write_ = (write_ + 1) % kBlocks;
  queued_ = (queued_ + 1) % static_cast<int>(kBlocks);
  return write_;
}
