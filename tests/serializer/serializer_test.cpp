// The save-state stream: widths, byte order, the three modes and a stream
// that must never reach past its buffer.
#include "core/z80/serializer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The 64-byte default capacity is larger than any block these tests save.
Bytes saved(const std::function<void(Serializer&)>& block, std::uint32_t capacity = 64) {
  Serializer stream(Serializer::Save, capacity);
  block(stream);
  return Bytes(stream.data(), stream.data() + stream.position());
}

// The load buffer is sized to the image exactly, and the check afterwards fails if the block reads
// fewer bytes than the image holds.
void load(const Bytes& image, const std::function<void(Serializer&)>& block) {
  Serializer stream(Serializer::Load, static_cast<std::uint32_t>(image.size()));
  std::copy(image.begin(), image.end(), stream.data());
  block(stream);
  EXPECT_EQ(stream.position(), image.size());
}

// Measure mode runs the same block without a buffer and only counts, so its position is the length
// a save would need.
std::uint32_t measured(const std::function<void(Serializer&)>& block) {
  Serializer stream(Serializer::Measure);
  block(stream);
  return stream.position();
}

// Every width is stored little-endian with no tag or padding: -0x1234 is 0xEDCC and saves as CC
// ED, and the int64 0x8070605040302010 saves as 10 20 30 40 50 60 70 80.
TEST(Serializer, EveryOperationInEveryMode) {
  struct Row {
    const char* name;
    Bytes bytes;
    std::function<void(Serializer&)> save, load;
    std::function<bool()> loaded_right;
  };
  std::int8_t s8 = -2;
  std::uint8_t u8 = 0xA5;
  bool flag = true;
  std::uint16_t u16 = 0x1234;
  std::int16_t s16 = -0x1234;
  std::int32_t s32 = -2;
  std::uint32_t u32 = 0x89ABCDEF;
  std::int64_t s64 = static_cast<std::int64_t>(0x8070605040302010ULL);
  std::uint8_t raw[3] = {1, 2, 3};
  std::int8_t s8_in = 0;
  std::uint8_t u8_in = 0;
  bool flag_in = false;
  std::uint16_t u16_in = 0;
  std::int16_t s16_in = 0;
  std::int32_t s32_in = 0;
  std::uint32_t u32_in = 0;
  std::int64_t s64_in = 0;
  std::uint8_t raw_in[3] = {};
  const Row rows[] = {
      {"byte",
       {0xFE},
       [&](Serializer& s) { s.byte(s8); },
       [&](Serializer& s) { s.byte(s8_in); },
       [&] { return s8_in == -2; }},
      {"ubyte",
       {0xA5},
       [&](Serializer& s) { s.ubyte(u8); },
       [&](Serializer& s) { s.ubyte(u8_in); },
       [&] { return u8_in == 0xA5; }},
      {"boolean",
       {0x01},
       [&](Serializer& s) { s.boolean(flag); },
       [&](Serializer& s) { s.boolean(flag_in); },
       [&] { return flag_in; }},
      {"int16",
       {0x34, 0x12},
       [&](Serializer& s) { s.int16(u16); },
       [&](Serializer& s) { s.int16(u16_in); },
       [&] { return u16_in == 0x1234; }},
      {"int16 signed",
       {0xCC, 0xED},
       [&](Serializer& s) { s.int16(s16); },
       [&](Serializer& s) { s.int16(s16_in); },
       [&] { return s16_in == -0x1234; }},
      {"int32",
       {0xFE, 0xFF, 0xFF, 0xFF},
       [&](Serializer& s) { s.int32(s32); },
       [&](Serializer& s) { s.int32(s32_in); },
       [&] { return s32_in == -2; }},
      {"uint32",
       {0xEF, 0xCD, 0xAB, 0x89},
       [&](Serializer& s) { s.uint32(u32); },
       [&](Serializer& s) { s.uint32(u32_in); },
       [&] { return u32_in == 0x89ABCDEF; }},
      {"int64",
       {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80},
       [&](Serializer& s) { s.int64(s64); },
       [&](Serializer& s) { s.int64(s64_in); },
       [&] { return s64_in == s64; }},
      {"bytes",
       {1, 2, 3},
       [&](Serializer& s) { s.bytes(raw, 3); },
       [&](Serializer& s) { s.bytes(raw_in, 3); },
       [&] { return raw_in[0] == 1 && raw_in[1] == 2 && raw_in[2] == 3; }},
  };
  // Each row is checked three ways: the saved bytes, the measured length, and a load into a
  // separate variable that starts at zero.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(saved(row.save), row.bytes);
    EXPECT_EQ(measured(row.save), row.bytes.size());
    load(row.bytes, row.load);
    EXPECT_TRUE(row.loaded_right());
  }
}

TEST(Serializer, SignedAndUnsigned32BitValuesShareTheirBytes) {
  std::int32_t s = -1;
  std::uint32_t u = 0xFFFFFFFF;
  // Both values are the pattern FF FF FF FF, so signed and unsigned 32-bit fields can be swapped
  // in a block without changing its bytes.
  EXPECT_EQ(saved([&](Serializer& st) { st.int32(s); }), saved([&](Serializer& st) { st.uint32(u); }));
}

// Any nonzero byte loads as true and saving writes 1, so loading a block and saving it again can
// change that byte.
TEST(Serializer, BoolReadFromTwoIsTrueAndSavesAsOne) {
  bool value = false;
  load({0x02}, [&](Serializer& s) { s.boolean(value); });
  EXPECT_TRUE(value);
  EXPECT_EQ(saved([&](Serializer& s) { s.boolean(value); }), Bytes{0x01});
}

TEST(Serializer, FieldsFollowOneAnotherWithoutPadding) {
  std::uint8_t a = 0x11;
  std::uint32_t b = 0x55443322;
  std::uint16_t c = 0x7766;
  auto block = [&](Serializer& s) {
    s.ubyte(a);
    s.uint32(b);
    s.int16(c);
  };
  // The three fields take 1 + 4 + 2 = 7 bytes, each little-endian, with nothing inserted to align
  // the 32-bit one.
  EXPECT_EQ(saved(block), (Bytes{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77}));
  EXPECT_EQ(measured(block), 7u);
}

TEST(Serializer, UnknownModeDoesNothing) {
  // Modes 3, -1 and 100 are none of the three: no buffer is made, and neither a value nor a byte
  // run moves the position or touches the variable.
  for (std::int32_t mode : {3, -1, 100}) {
    Serializer stream(mode, 16);
    std::uint32_t value = 0xDEADBEEF;
    stream.uint32(value);
    stream.bytes(&value, 4);
    EXPECT_EQ(stream.position(), 0u);
    EXPECT_EQ(value, 0xDEADBEEFu);
    EXPECT_EQ(stream.data(), nullptr);
  }
}

TEST(Serializer, NeverReadsOrWritesPastItsBuffer) {
  volatile std::uint32_t small = 3;  // keeps the compiler from judging the skipped copies
  // Three bytes cannot hold a 32-bit value, so the read is refused whole: the value keeps 7, the
  // overrun flag is set and the position stays at 0.
  Serializer loading(Serializer::Load, small);
  std::uint32_t value = 7;
  loading.uint32(value);
  EXPECT_EQ(value, 7u);
  EXPECT_TRUE(loading.overrun());
  EXPECT_EQ(loading.position(), 0u);
  std::uint8_t raw[8] = {};
  // A request for 8 bytes from the 3-byte buffer is refused too, and the position still reads 0.
  loading.bytes(raw, 8);
  EXPECT_EQ(loading.position(), 0u);

  Serializer saving(Serializer::Save, 2);
  std::uint16_t fits = 0xBEEF;
  // Two bytes fill the 2-byte buffer exactly without overrun; one more byte sets the flag and is
  // not written, so the position stays 2.
  saving.int16(fits);
  EXPECT_FALSE(saving.overrun());
  saving.ubyte(raw[0]);
  EXPECT_TRUE(saving.overrun());
  EXPECT_EQ(saving.position(), 2u);

  Serializer measuring(Serializer::Measure);
  // Measuring has no capacity, so the 8 bytes are counted without overrun.
  measuring.bytes(raw, 8);
  EXPECT_EQ(measuring.position(), 8u);
  EXPECT_FALSE(measuring.overrun());
}

}  // namespace
