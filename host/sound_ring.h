// The writer's place in a looping buffer of 12 blocks, about 11 of which it
// keeps queued ahead of the play cursor. Blocks are counted like the cursor,
// laps included, so the ring always knows which turn under the cursor the
// block it fills will have, however long the writer or the device stood.
#pragma once

#include <cstdint>

class SoundRing {
 public:
  static constexpr unsigned kBlocks = 12;

  // Empty ring, cursor in block 0: the first block written is heard a lap
  // later, after 11 silent ones.
  void reset() { filling_ = kBlocks; }
  // The next block written takes the turn of block `block`.
  void restart_at(std::uint64_t block) { filling_ = block; }

  // The turn under the cursor of the block being filled.
  std::uint64_t filling_block() const { return filling_; }
  // The cursor is in block `cursor`: the filling block's place still holds a
  // block of the lap before that the device has not played.
  bool full(std::uint64_t cursor) const { return filling_ >= cursor + kBlocks; }

  // Takes the filling block's place in the buffer; the next block follows it.
  unsigned next_block() { return static_cast<unsigned>(filling_++ % kBlocks); }
  // The filling block's turn has passed: it is dropped, and the next one
  // keeps the turn it would have had.
  void skip() { ++filling_; }

 private:
  std::uint64_t filling_ = kBlocks;
};
