// The ring's memory: a frame is played once; where nothing new was written
// the device plays silence, and a writer that lapped the device is counted.
#include "platform/play_ring.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

std::vector<std::uint32_t> take(PlayRing& ring, unsigned frames, bool* was_short = nullptr, int gain = 1 << 16) {
  std::vector<std::uint32_t> out(frames);
  const bool s = ring.take(reinterpret_cast<std::uint8_t*>(out.data()), frames * 4, gain);
  if (was_short) *was_short = s;
  return out;
}

void put(PlayRing& ring, unsigned frame, std::vector<std::uint32_t> values) {
  ring.write(frame * 4, values.data(), static_cast<unsigned>(values.size() * 4));
}

}  // namespace

TEST(PlayRing, EachWrittenFramePlaysOnceThenSilence) {
  PlayRing ring;
  ring.reset(8 * 4);
  bool was_short = true;
  EXPECT_EQ(take(ring, 4, &was_short), (std::vector<std::uint32_t>{0, 0, 0, 0}));
  EXPECT_FALSE(was_short);  // silence before the first written frame is no gap
  put(ring, 4, {1, 2, 3, 4});
  put(ring, 0, {5, 6});
  EXPECT_EQ(take(ring, 6, &was_short), (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_FALSE(was_short);
  // Frames 2-3 were never written this lap, frames 4-7 were played already.
  EXPECT_EQ(take(ring, 6, &was_short), (std::vector<std::uint32_t>{0, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(was_short);
  EXPECT_EQ(ring.taken(), 16u * 4);
  EXPECT_EQ(ring.overruns(), 0u);
}

TEST(PlayRing, WriteOverUnplayedFramesCountsAsOverrun) {
  PlayRing ring;
  ring.reset(4 * 4);
  put(ring, 0, {1, 2, 3, 4});
  put(ring, 2, {7, 8});
  EXPECT_EQ(ring.overruns(), 2u);
  take(ring, 4);
  put(ring, 0, {9});
  EXPECT_EQ(ring.overruns(), 2u);
}

TEST(PlayRing, GainScalesBothChannels) {
  PlayRing ring;
  ring.reset(4 * 4);
  put(ring, 0, {0x4000C000u});  // right -16384, left 16384 in memory order
  const std::uint32_t half = take(ring, 1, nullptr, 1 << 15)[0];
  std::int16_t s[2];
  std::memcpy(s, &half, 4);
  EXPECT_EQ(s[0], -8192);
  EXPECT_EQ(s[1], 8192);
}

TEST(PlayRing, ReadPositionRestartsWithoutAGap) {
  PlayRing ring;
  ring.reset(4 * 4);
  put(ring, 0, {1, 2});
  take(ring, 2);
  ring.set_read_position(3 * 4);
  EXPECT_EQ(ring.taken(), 12u);
  bool was_short = true;
  take(ring, 1, &was_short);
  EXPECT_FALSE(was_short);
}
