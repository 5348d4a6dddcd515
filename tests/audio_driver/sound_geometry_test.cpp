/*
 * Checks the rate and block sizes sound_geometry gives: the rate is the base rate scaled by the
 * speed percent, a block is a hundredth of that rate rounded up, and the buffer always holds
 * twelve blocks.
 */
#include "host/dsound.h"

#include <gtest/gtest.h>

TEST(SoundGeometry, RateAndBlocksFollowSpeedAndCorrection) {
  struct Case {
    unsigned base_rate, speed, rate, block_frames;
  };
  const Case cases[] = {
      {44100, 100, 44100, 441},  // 10 ms blocks
      {44100, 150, 66150, 662},  // 661.5 rounds up
      {44100, 50, 22050, 221},   // 220.5 rounds up
      {43800, 50, 21900, 219},   // correction -300
      {44400, 100, 44400, 444},  // correction +300
  };
  for (const Case& c : cases) {
    const SoundGeometry g = sound_geometry(c.base_rate, c.speed, 120);
    EXPECT_EQ(g.rate, c.rate) << c.base_rate << " at " << c.speed << "%";
    EXPECT_EQ(g.block_frames, c.block_frames) << c.base_rate << " at " << c.speed << "%";
    EXPECT_EQ(g.total_frames, c.block_frames * 12);
  }
  // At 44100 and full speed: 441 frames a block, twelve blocks make 5292 frames, and at 4 bytes a
  // frame that is 21168 bytes.
  EXPECT_EQ(sound_geometry(44100, 100, 120).total_frames * 4, 21168u);
}
