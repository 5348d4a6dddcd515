// The writer's place in a looping buffer of 12 blocks, about 11 of which it
// keeps queued ahead of the play cursor.
#pragma once

#include <cstdint>

class SoundRing {
 public:
  static constexpr unsigned kBlocks = 12;

  // Empty ring, cursor at block 0: the first block goes into block 0 once the
  // cursor has left it.
  void reset();

  // No room: the writer must wait for the cursor to move on.
  bool full() const { return queued_ >= static_cast<int>(kBlocks) - 1; }

  // Blocks the cursor had entered when last seen, counted since the reset
  // with every lap, so a stall of any length is seen as one.
  std::uint64_t last_play() const { return last_play_; }

  // The cursor is now in block `cursor` (counted like last_play). True when it
  // has caught up with the writer: the ring then restarts `ahead` blocks past
  // the cursor's own block, which is written next, and the wait is over.
  bool cursor_at(std::uint64_t cursor, unsigned ahead = 0);

  // Takes the next block to fill.
  unsigned next_block();

  // The block, counted like last_play, whose turn under the cursor the
  // block being filled now will have.
  std::uint64_t filling_block() const { return last_play_ + static_cast<std::uint64_t>(queued_) + 1; }

  unsigned write_block() const { return write_; }
  int queued() const { return queued_; }

 private:
  std::uint64_t last_play_ = 0;
  unsigned write_ = kBlocks - 1;
  int queued_ = kBlocks - 1;
};
