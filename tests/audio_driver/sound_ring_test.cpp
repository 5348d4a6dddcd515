#include "host/sound_ring.h"

#include <gtest/gtest.h>

TEST(SoundRing, FirstBlockWaitsForTheCursorToLeaveBlockZero) {
  SoundRing ring;
  ring.reset();
  EXPECT_TRUE(ring.full());
  EXPECT_FALSE(ring.cursor_at(1));
  EXPECT_FALSE(ring.full());
  EXPECT_EQ(ring.next_block(), 0u);
  EXPECT_EQ(ring.queued(), 11);
}

TEST(SoundRing, SteadyStateStaysElevenBlocksAhead) {
  SoundRing ring;
  ring.reset();
  for (unsigned cursor = 1; cursor < 40; ++cursor) {
    ASSERT_TRUE(ring.full());
    ASSERT_FALSE(ring.cursor_at(cursor));
    ASSERT_EQ(ring.next_block(), (cursor - 1) % 12);
    ASSERT_EQ(ring.queued(), 11);
  }
}

TEST(SoundRing, CursorJumpingSeveralBlocksFreesThemAll) {
  SoundRing ring;
  ring.reset();
  EXPECT_FALSE(ring.cursor_at(4));  // the device took 4 blocks at once
  EXPECT_EQ(ring.queued(), 7);
  for (int i = 0; i < 4; ++i) ring.next_block();
  EXPECT_TRUE(ring.full());
  EXPECT_EQ(ring.write_block(), 3u);
}

// A stall longer than the ring restarts it at the cursor's own block, however
// many laps the cursor ran meanwhile (30 blocks is 300 ms at 10 ms a block).
TEST(SoundRing, StallRestartsAtTheCursorBlock) {
  for (unsigned stall : {10u, 11u, 12u, 17u, 30u, 31u, 1000u}) {
    SoundRing ring;
    ring.reset();
    ASSERT_FALSE(ring.cursor_at(1));
    ring.next_block();
    ASSERT_TRUE(ring.cursor_at(1 + stall)) << stall;
    EXPECT_EQ(ring.next_block(), (1 + stall) % 12) << stall;
    EXPECT_EQ(ring.queued(), 0) << stall;
    // It refills without waiting, then paces again.
    for (int i = 0; i < 10; ++i) {
      ASSERT_FALSE(ring.full());
      ring.next_block();
    }
    EXPECT_FALSE(ring.full());
    ring.next_block();
    EXPECT_TRUE(ring.full());
  }
}

TEST(SoundRing, NineBlocksPassedIsNoUnderrun) {
  SoundRing ring;
  ring.reset();
  EXPECT_FALSE(ring.cursor_at(9));
  EXPECT_EQ(ring.queued(), 2);
}
