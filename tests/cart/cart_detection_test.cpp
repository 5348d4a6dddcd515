/*
 * Checks detect_mapper and detect_region, which choose a mapper kind and a region from a cartridge
 * image's bytes. Each mapper case builds a zero-filled image and plants Z80 store instructions at
 * chosen offsets, so it controls exactly which writes the scanner can count. The mapper tables
 * read as vote tallies per store address, the image size below which the SG-1000 choice is
 * favoured, ties, the scan window and the image's end. The region table combines a mapper, a PAL
 * flag and the byte at 0x7FFF. One test checks that a result does not carry into the next call.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/cart_detection.h"
#include "core/codes.h"

namespace {

// An image of `size` bytes with LD (nn),A at the given operands, spaced apart.
std::vector<std::uint8_t> image_with_writes(std::size_t size, std::vector<unsigned> operands) {
  // Zero bytes hold no 0x32 opcode, so the only stores the scanner can count are the ones planted
  // below.
  std::vector<std::uint8_t> image(size, 0);
  // Stores start at 0x100 and sit 16 bytes apart, so no operand byte can be read as part of
  // another store. The caller must give a size of at least 0x100 + 16 * (count - 1) + 3 bytes.
  std::size_t at = 0x100;
  for (unsigned nn : operands) {
    // 0x32 is LD (nn),A; its operand follows low byte first, so 0x8000 is laid down as 00 80.
    image[at] = 0x32;
    image[at + 1] = std::uint8_t(nn);
    image[at + 2] = std::uint8_t(nn >> 8);
    at += 16;
  }
  return image;
}

// The case names spell out the tallies. At 32 KiB one 0xFFFC-free 0xFFFF store keeps Sg1000
// because 4 > 1 + 2, while two give Sega because 4 is not > 2 + 2. At 64 KiB there is no SG-1000
// weight, so an image with no votes is Sega. When two kinds tie, the one earlier in kind order
// wins, so Codemasters beats Korean.
TEST(MapperDetection, VotesDecideTheMapper) {
  // what labels a failure, size is the image length, operands are the store addresses in planting
  // order, and expected is a MapperKind value held as an int.
  const struct {
    const char* what;
    std::size_t size;
    std::vector<unsigned> operands;
    int expected;
  } cases[] = {
      {"32 KiB, no vote", 32768, {}, MapperKind::Sg1000},
      {"32 KiB, one Sega vote: 4 > 1 + 2", 32768, {0xFFFF}, MapperKind::Sg1000},
      {"32 KiB, two Sega votes: 4 is not > 2 + 2", 32768, {0xFFFF, 0xFFFF}, MapperKind::Sega},
      {"48 KiB is still small enough for the SG-1000", 49152, {}, MapperKind::Sg1000},
      {"64 KiB, no vote", 65536, {}, MapperKind::Sega},
      {"64 KiB, three writes to 0x8000", 65536, {0x8000, 0x8000, 0x8000}, MapperKind::Codemasters},
      {"0x4000 counts for Codemasters", 65536, {0x4000}, MapperKind::Codemasters},
      {"Codemasters needs more than Sega + 2", 65536, {0x8000, 0x8000, 0x8000, 0xFFFF}, MapperKind::Sega},
      {"Korean 0xA000", 65536, {0xA000}, MapperKind::Korean},
      {"Korean 8 KiB, two votes a write", 65536, {0x0001, 0x0002, 0x0003}, MapperKind::Korean8k},
      {"three Sega votes block the SG-1000 bonus", 32768, {0xFFFF, 0xFFFF, 0xFFFF}, MapperKind::Sega},
      {"a Korean 8 KiB write beats the SG-1000 bonus only with more votes",
       32768,
       {0x0001, 0x0001},
       MapperKind::Korean8k},
      {"ties stay in kind order", 65536, {0x8000, 0xA000}, MapperKind::Codemasters},
      {"other operands do not vote", 65536, {0x1234, 0xC000}, MapperKind::Sega},
  };
  // Each case builds a fresh image, so the planted stores of one case never reach the next.
  for (const auto& c : cases) {
    const auto image = image_with_writes(c.size, c.operands);
    EXPECT_EQ(detect_mapper(image.data(), image.size()), c.expected) << c.what;
  }
}

// A small image whose program stores to the cartridge-RAM control register
// 0xFFFC gets the Sega mapper, whichever way the store is written; the
// same constant in other work, or the store beyond the first 32 KiB, keeps
// the votes' choice.
TEST(MapperDetection, StoreToTheRamControlRegisterGivesTheSegaMapper) {
  // code is copied into a zero image of size bytes at offset at. The cases show that the
  // RAM-control store must target exactly 0xFFFC through the register that is used: an ADD, a
  // reloaded H, L, B or E, or an IX offset other than -4 between the load and the store keeps the
  // votes' choice.
  const struct {
    const char* what;
    std::vector<std::uint8_t> code;
    std::size_t size, at;
    int expected;
  } cases[] = {
      {"LD (0xFFFC),A", {0x32, 0xFC, 0xFF}, 32768, 0x100, MapperKind::Sega},
      {"LD (0xFFFC),HL", {0x22, 0xFC, 0xFF}, 32768, 0x100, MapperKind::Sega},
      {"LD (0xFFFC),DE", {0xED, 0x53, 0xFC, 0xFF}, 32768, 0x100, MapperKind::Sega},
      {"LD (0xFFFC),IY", {0xFD, 0x22, 0xFC, 0xFF}, 32768, 0x100, MapperKind::Sega},
      {"LD HL,0xFFFC; LD (HL),8", {0x21, 0xFC, 0xFF, 0x36, 0x08}, 32768, 0x100, MapperKind::Sega},
      {"LD HL,0xFFFC; LD A,8; LD (HL),A", {0x21, 0xFC, 0xFF, 0x3E, 0x08, 0x77}, 32768, 0x100, MapperKind::Sega},
      {"LD HL,0xFFFC; LD (HL),C", {0x21, 0xFC, 0xFF, 0x71}, 49152, 0x7FF0, MapperKind::Sega},
      {"LD HL,0xFFFC; LD B,8; LD (HL),B", {0x21, 0xFC, 0xFF, 0x06, 0x08, 0x70}, 32768, 0x100, MapperKind::Sega},
      {"LD HL,0xFFFC; LD E,0; LD (HL),E", {0x21, 0xFC, 0xFF, 0x1E, 0x00, 0x73}, 32768, 0x100, MapperKind::Sega},
      {"LD DE,0xFFFC; LD C,8; LD (DE),A", {0x11, 0xFC, 0xFF, 0x0E, 0x08, 0x12}, 32768, 0x100, MapperKind::Sega},
      {"LD IY,0xFFFC; LD H,8; LD (IY+0),H",
       {0xFD, 0x21, 0xFC, 0xFF, 0x26, 0x08, 0xFD, 0x74, 0x00},
       32768,
       0x100,
       MapperKind::Sega},
      {"LD DE,0xFFFC; LD (DE),A", {0x11, 0xFC, 0xFF, 0x12}, 32768, 0x100, MapperKind::Sega},
      {"LD BC,0xFFFC; XOR A; LD (BC),A", {0x01, 0xFC, 0xFF, 0xAF, 0x02}, 32768, 0x100, MapperKind::Sega},
      {"LD IY,0xFFFC; LD (IY+0),8", {0xFD, 0x21, 0xFC, 0xFF, 0xFD, 0x36, 0x00, 0x08}, 32768, 0x100, MapperKind::Sega},
      {"LD IX,0xFFF0; LD (IX+12),A", {0xDD, 0x21, 0xF0, 0xFF, 0xDD, 0x77, 0x0C}, 32768, 0x100, MapperKind::Sega},
      {"LD IX,0xFFFE; LD (IX-2),B", {0xDD, 0x21, 0xFE, 0xFF, 0xDD, 0x70, 0xFE}, 32768, 0x100, MapperKind::Sega},
      {"LD HL,-4; ADD HL,BC", {0x21, 0xFC, 0xFF, 0x09}, 32768, 0x100, MapperKind::Sg1000},
      {"LD BC,-4; LD (HL),A", {0x01, 0xFC, 0xFF, 0x77}, 32768, 0x100, MapperKind::Sg1000},
      {"LD HL,0xFFFC; LD H,0xC0; LD (HL),A", {0x21, 0xFC, 0xFF, 0x26, 0xC0, 0x77}, 32768, 0x100, MapperKind::Sg1000},
      {"LD HL,0xFFFC; LD L,0; LD (HL),B", {0x21, 0xFC, 0xFF, 0x2E, 0x00, 0x70}, 32768, 0x100, MapperKind::Sg1000},
      {"LD BC,0xFFFC; LD B,0xC0; LD (BC),A", {0x01, 0xFC, 0xFF, 0x06, 0xC0, 0x02}, 32768, 0x100, MapperKind::Sg1000},
      {"LD DE,0xFFFC; LD E,0; LD (DE),A", {0x11, 0xFC, 0xFF, 0x1E, 0x00, 0x12}, 32768, 0x100, MapperKind::Sg1000},
      {"LD HL,0xFFFC; LD B,8; ADD HL,BC; LD (HL),B",
       {0x21, 0xFC, 0xFF, 0x06, 0x08, 0x09, 0x70},
       32768,
       0x100,
       MapperKind::Sg1000},
      {"LD IX,0xFFFC; LD (IX+1),A", {0xDD, 0x21, 0xFC, 0xFF, 0xDD, 0x77, 0x01}, 32768, 0x100, MapperKind::Sg1000},
      {"LD (0xFFFD),A: a bank register", {0x32, 0xFD, 0xFF}, 32768, 0x100, MapperKind::Sg1000},
      {"the store past the first 32 KiB", {0x32, 0xFC, 0xFF}, 49152, 0x8100, MapperKind::Sg1000},
      {"cut off by the image's end", {0x21, 0xFC, 0xFF}, 259, 0x100, MapperKind::Sg1000},
  };
  // A fresh image per case keeps one case's code from voting in another.
  for (const auto& c : cases) {
    std::vector<std::uint8_t> image(c.size, 0);
    // at places the code inside the first 32 KiB (0x7FF0 to 0x7FF3 in the 48 KiB case) or past it
    // (0x8100). With size 259 and at 0x100, LD HL,0xFFFC fills the last three bytes exactly and no
    // store follows it.
    std::copy(c.code.begin(), c.code.end(), image.begin() + std::ptrdiff_t(c.at));
    EXPECT_EQ(detect_mapper(image.data(), image.size()), c.expected) << c.what;
  }
  // Three writes to 0x8000 outvote it: the image stays a Codemasters one.
  auto codemasters = image_with_writes(32768, {0x8000, 0x8000, 0x8000, 0xFFFC});
  EXPECT_EQ(detect_mapper(codemasters.data(), codemasters.size()), MapperKind::Codemasters);
}

// The same Codemasters image is detected before and after a plain one; a tally left over from an
// earlier call would change the second or third result.
TEST(MapperDetection, OneDetectionDoesNotSwayTheNext) {
  const auto codemasters = image_with_writes(65536, {0x8000, 0x8000, 0x8000});
  const auto plain = image_with_writes(65536, {});
  EXPECT_EQ(detect_mapper(codemasters.data(), codemasters.size()), MapperKind::Codemasters);
  EXPECT_EQ(detect_mapper(plain.data(), plain.size()), MapperKind::Sega);
  EXPECT_EQ(detect_mapper(codemasters.data(), codemasters.size()), MapperKind::Codemasters);
}

TEST(MapperDetection, ScansOnlyTheFirst32KiBAndSkipsOperands) {
  auto image = image_with_writes(65536, {});
  // Five LD (0x8000),A at 0x8000, 0x8003, 0x8006, 0x8009 and 0x800C would make a Codemasters image
  // if they were scanned; the result stays Sega.
  for (std::size_t at = 0x8000; at < 0x8010; at += 3) {  // beyond the scan window
    image[at] = 0x32;
    image[at + 1] = 0x00;
    image[at + 2] = 0x80;
  }
  EXPECT_EQ(detect_mapper(image.data(), image.size()), MapperKind::Sega);

  // 32 00 80 32 00 80 32 00 80: three votes, the operand bytes are not rescanned.
  auto chained = image_with_writes(65536, {});
  // The three stores sit back to back with no gap, so each opcode must be found exactly where the
  // previous operand ends for all three to count.
  const std::uint8_t run[] = {0x32, 0x00, 0x80, 0x32, 0x00, 0x80, 0x32, 0x00, 0x80};
  std::copy(std::begin(run), std::end(run), chained.begin() + 0x200);
  EXPECT_EQ(detect_mapper(chained.data(), chained.size()), MapperKind::Codemasters);
}

TEST(MapperDetection, OperandPastTheEndOfAShortImageDoesNotVote) {
  std::vector<std::uint8_t> image(100, 0);
  // The opcode at 98 needs operand bytes 99 and 100, but the image ends at 99. The store is
  // dropped and the otherwise empty 100-byte image falls to Sg1000.
  image[98] = 0x32;
  image[99] = 0xFF;
  EXPECT_EQ(detect_mapper(image.data(), image.size()), MapperKind::Sg1000);
}

// In the 16 KiB image every byte is 0x3C, but 0x7FFF lies past its end. The export_header image
// carries 0x4C at 0x7FFF instead of the 0x3C of the Japanese one.
TEST(RegionDetection, ByMapperListAndHeader) {
  std::vector<std::uint8_t> japanese(32768, 0);
  japanese[0x7FFF] = 0x3C;
  std::vector<std::uint8_t> small(16384, 0x3C);
  std::vector<std::uint8_t> export_header(32768, 0);
  export_header[0x7FFF] = 0x4C;
  // Codemasters gives Europe and the Korean and SG-1000 kinds give Japan whatever the header and
  // PAL flag say. For Sega and FourPak the PAL flag gives Europe, the 0x3C header gives Japan, and
  // anything else gives Usa.
  const struct {
    int mapper;
    bool pal;
    const std::vector<std::uint8_t>* image;
    int expected;
  } cases[] = {
      {MapperKind::Codemasters, false, &export_header, Region::Europe},
      {MapperKind::Korean, true, &export_header, Region::Japan},
      {MapperKind::Korean8k, false, &export_header, Region::Japan},
      {MapperKind::Sg1000, false, &export_header, Region::Japan},
      {MapperKind::Sega, false, &japanese, Region::Japan},
      {MapperKind::FourPak, false, &japanese, Region::Japan},
      {MapperKind::Sega, true, &japanese, Region::Europe},
      {MapperKind::Sega, false, &small, Region::Usa},
      {MapperKind::Sega, false, &export_header, Region::Usa},
  };
  // Failures print mapper, PAL flag and size, since the table has no case names.
  for (const auto& c : cases)
    EXPECT_EQ(detect_region(c.mapper, c.pal, c.image->data(), c.image->size()), c.expected)
        << "mapper " << c.mapper << " pal " << c.pal << " size " << c.image->size();
}

}  // namespace
