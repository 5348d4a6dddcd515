// The processor's 49-byte block: its length, its field order and a round trip.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/z80/core_z80.h"
#include "core/z80/serializer.h"

namespace {

// Answers every memory, port, clock and interrupt hook with a fixed value (memory reads 0, port
// reads 0xFF, both interrupt lines low), so a core can be built and serialized with nothing
// attached.
struct BareCore final : Core_z80 {
  uint8_t mem_read(uint16_t) override { return 0; }
  void mem_write(uint16_t, uint8_t) override {}
  uint8_t port_in(uint8_t) override { return 0xFF; }
  void port_out(uint8_t, uint8_t) override {}
  void add_clocks(uint8_t) override {}
  bool irq_line() override { return false; }
  bool nmi_line() override { return false; }
};

// Returns only the bytes written up to the stream's position, so a block that writes fewer than 49
// bytes shows as a shorter vector.
std::vector<uint8_t> save(Core_z80& core) {
  Serializer stream(Serializer::Save, 49);
  core.serialize(stream);
  return {stream.data(), stream.data() + stream.position()};
}

TEST(ProcessorBlock, MeasuresFortyNineBytes) {
  auto core = std::make_unique<BareCore>();
  Serializer stream(Serializer::Measure);
  core->serialize(stream);
  EXPECT_EQ(stream.position(), 49u);
}

TEST(ProcessorBlock, HandMadeBlockLoadsIntoItsFieldsAndSavesBackUnchanged) {
  // Ten bytes of flags and modes come first, then 32 bytes of register pairs, then seven single
  // fields: 10 + 32 + 7 = 49.
  std::vector<uint8_t> block = {
      0x34, 0xED,        // current key 0xED34
      0x01,              // re-dispatch
      0x01, 0x00, 0x01,  // halted, NMI pending, IRQ pending
      0x02,              // IM
      0x01, 0x01, 0x00,  // hold-off, IFF1, IFF2
  };
  // Each pair is stored low byte first, so word 0 loads as 0xA010 into AF, word 7 as 0xA717 into
  // PC, and words 8 and 15 into the alternate AF and PC.
  for (uint8_t word = 0; word < 16; ++word) {  // AF ... PC, AF' ... PC'
    block.push_back(uint8_t(0x10 + word));
    block.push_back(uint8_t(0xA0 + word));
  }
  // R, I, the operand byte, the displacement 0xFE read as -2, the operand address 0x5678 stored
  // low byte first, and the bus latch.
  for (uint8_t b : {0x85, 0x3F, 0x5A, 0xFE, 0x78, 0x56, 0xC9}) block.push_back(b);
  ASSERT_EQ(block.size(), 49u);

  auto core = std::make_unique<BareCore>();
  Serializer stream(Serializer::Load, 49);
  std::copy(block.begin(), block.end(), stream.data());
  core->serialize(stream);
  EXPECT_EQ(stream.position(), 49u);
  EXPECT_EQ(core->key, 0xED34);
  EXPECT_TRUE(core->halted);
  EXPECT_FALSE(core->nmi_pending);
  EXPECT_EQ(core->im, 2);
  EXPECT_TRUE(core->iff1);
  EXPECT_FALSE(core->iff2);
  EXPECT_EQ(core->regs.af, 0xA010);
  EXPECT_EQ(core->regs.pc, 0xA717);
  EXPECT_EQ(core->alt.af, 0xA818);
  EXPECT_EQ(core->alt.pc, 0xAF1F);
  EXPECT_EQ(core->r, 0x85);
  EXPECT_EQ(core->i, 0x3F);
  EXPECT_EQ(core->op_data, 0x5A);
  EXPECT_EQ(core->displacement, -2);
  EXPECT_EQ(core->op_address, 0x5678);
  EXPECT_EQ(core->bus_latch, 0xC9);
  EXPECT_EQ(save(*core), block);
}

// A nonzero byte other than 1 loads as true, and the re-dispatch field keeps the raw 0x07, yet
// both are written back as 1.
TEST(ProcessorBlock, BoolBytesOtherThanOneSaveAsOne) {
  std::vector<uint8_t> block(49, 0);
  block[2] = 0x07;  // re-dispatch, kept as the byte read
  block[3] = 0x02;  // halted
  auto core = std::make_unique<BareCore>();
  Serializer stream(Serializer::Load, 49);
  std::copy(block.begin(), block.end(), stream.data());
  core->serialize(stream);
  EXPECT_EQ(core->redispatch, 0x07);
  EXPECT_TRUE(core->halted);
  const auto saved = save(*core);
  EXPECT_EQ(saved[2], 0x01);
  EXPECT_EQ(saved[3], 0x01);
}

}  // namespace
