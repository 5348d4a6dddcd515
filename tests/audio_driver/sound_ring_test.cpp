#include "host/sound_ring.h"

#include <gtest/gtest.h>

TEST(SoundRing, FirstBlockWaitsForTheCursorToLeaveBlockZero) {
  SoundRing ring;
  ring.reset();
  EXPECT_TRUE(ring.full(0));
  EXPECT_FALSE(ring.full(1));
  EXPECT_EQ(ring.next_block(), 0u);
  EXPECT_EQ(ring.filling_block(), 13u);
}

TEST(SoundRing, SteadyStateStaysElevenBlocksAhead) {
  SoundRing ring;
  ring.reset();
  for (unsigned cursor = 1; cursor < 40; ++cursor) {
    ASSERT_TRUE(ring.full(cursor - 1));
    ASSERT_FALSE(ring.full(cursor));
    ASSERT_EQ(ring.next_block(), (cursor - 1) % 12);
    ASSERT_EQ(ring.filling_block(), cursor + 12);
  }
}

TEST(SoundRing, CursorJumpingSeveralBlocksFreesThemAll) {
  SoundRing ring;
  ring.reset();
  // The device took 4 blocks at once.
  for (unsigned block = 0; block < 4; ++block) {
    ASSERT_FALSE(ring.full(4));
    EXPECT_EQ(ring.next_block(), block);
  }
  EXPECT_TRUE(ring.full(4));
}

// A block whose turn passed is dropped and the next keeps its own turn, so
// what follows plays where it would have; a restart puts the next block
// wherever the writer asks, however many laps the cursor ran.
TEST(SoundRing, SkippedBlocksKeepTheTurnsOfThoseAfter) {
  SoundRing ring;
  ring.reset();
  ring.next_block();  // block 12
  ring.skip();        // block 13's turn passed
  EXPECT_EQ(ring.filling_block(), 14u);
  EXPECT_EQ(ring.next_block(), 2u);
  for (std::uint64_t restart : {15u, 24u, 1000u, 1001u}) {
    ring.restart_at(restart);
    EXPECT_EQ(ring.filling_block(), restart);
    EXPECT_FALSE(ring.full(restart));
    EXPECT_EQ(ring.next_block(), restart % 12);
  }
}
