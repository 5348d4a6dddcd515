/*
 * Checks the core's saved state: its measured size, that a chip loaded from a saved image plays
 * and saves exactly as the one it came from, and that random bytes loaded as state keep the output
 * bounded. save and load move the block through a Serializer sized to it, and play_something
 * brings a chip to a running state worth saving.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "core/ym2413.h"
#include "core/z80/serializer.h"
#include "tests/fm/fm_chip.h"

namespace {

constexpr uint32_t CoreStateSize = 5777;  // the chip's block less the wrapper's latch and clock

std::vector<uint8_t> save(YM2413CORE& core) {
  Serializer s(Serializer::Save, CoreStateSize);
  core.serialize(s);
  // Flags a core that writes more than CoreStateSize bytes.
  EXPECT_FALSE(s.overrun());
  return {s.data(), s.data() + s.position()};
}

void load(YM2413CORE& core, const std::vector<uint8_t>& image) {
  Serializer s(Serializer::Load, uint32_t(image.size()));
  std::memcpy(s.data(), image.data(), image.size());
  core.serialize(s);
}

// A chip mid-tune: melody with feedback and vibrato, drums, a user tone.
void play_something(FmChip& chip) {
  const uint8_t user[8] = {0x71, 0xE1, 0x1A, 0x07, 0xF3, 0xF4, 0x32, 0x25};
  chip.user_instrument(user);
  for (int c = 0; c < 6; c++) {
    chip.write(0x30 + c, c << 4 | c);
    chip.key_on(c, 0x100 + 31 * c, 3 + c % 3, c & 1);
  }
  chip.rhythm_frequencies();
  chip.write(0x0E, 0x3F);
  // The state is then saved part way through the notes, not at rest.
  chip.render(12345);
}

TEST(Ym2413State, MeasuresItsBlock) {
  YM2413CORE core;
  Serializer s(Serializer::Measure);
  core.serialize(s);
  EXPECT_EQ(s.position(), CoreStateSize);
}

TEST(Ym2413State, TheChipsBlockAddsLatchAndClock) {
  YM2413 fm;
  Serializer s(Serializer::Measure);
  fm.serialize(s);
  // 5782 is CoreStateSize plus five bytes.
  EXPECT_EQ(s.position(), 5782u);
}

TEST(Ym2413State, ALoadedChipPlaysOnAsTheSavedOne) {
  FmChip original;
  play_something(original);
  FmChip copy;
  load(copy.core, save(original.core));
  EXPECT_EQ(copy.render(20000), original.render(20000));
  EXPECT_EQ(save(copy.core), save(original.core));
}

TEST(Ym2413State, ADamagedImagePlaysWithinRange) {
  std::mt19937 random(2413);
  for (int round = 0; round < 20; round++) {
    std::vector<uint8_t> image(CoreStateSize);
    for (auto& b : image) b = uint8_t(random());
    FmChip chip;
    load(chip.core, image);
    // Every register from 0x00 to 0x3F is written over the damaged state before playing.
    for (int reg = 0; reg < 0x40; reg++) chip.write(reg, int(random() & 0xFF));
    // The bound is 4 * 9 * 2048 = 73728 either way.
    for (double v : chip.render(2000)) ASSERT_LE(std::abs(v), 4 * 9 * 2048);
  }
}

}  // namespace
