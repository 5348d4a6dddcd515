// The EEPROM driven pin by pin as a game's save routine drives it.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "core/eeprom.h"

namespace {

constexpr std::uint8_t kDi = 1, kClk = 2, kCs = 4;

class EepromTest : public ::testing::Test {
 protected:
  EepromTest() { array.fill(0xFF); }

  void select() { eeprom.write_pins(kCs); }
  void deselect() { eeprom.write_pins(0); }
  // One bit: data on DI with the clock low, then the rising edge.
  void bit(unsigned b) {
    eeprom.write_pins(std::uint8_t(kCs | (b ? kDi : 0)));
    eeprom.write_pins(std::uint8_t(kCs | kClk | (b ? kDi : 0)));
  }
  void bits(unsigned value, int count) {
    for (int i = count - 1; i >= 0; i--) bit(value >> i & 1);
  }
  // Start bit, then the eight command bits.
  void command(unsigned opcode, unsigned low6) {
    select();
    bit(1);
    bits(opcode << 6 | low6, 8);
  }
  void ewen() { command(0, 0x30), deselect(); }
  unsigned do_pin() const { return eeprom.read_pins() & 1; }
  unsigned read_bits(int count) {
    unsigned value = 0;
    for (int i = 0; i < count; i++) {
      bit(0);
      value = value << 1 | do_pin();
    }
    return value;
  }

  std::array<std::uint8_t, 128> array;
  Eeprom eeprom{array.data()};
};

TEST_F(EepromTest, WriteAfterEwenStoresTheWordLowByteFirst) {
  ewen();
  command(1, 5);
  bits(0x1234, 16);
  EXPECT_EQ(do_pin(), 1u);  // ready
  deselect();
  EXPECT_EQ(array[10], 0x34);
  EXPECT_EQ(array[11], 0x12);
}

TEST_F(EepromTest, SequentialReadWrapsFromWord63ToWord0) {
  array[126] = 0xCD, array[127] = 0xAB;  // word 63
  array[0] = 0x11, array[1] = 0x22;      // word 0
  command(2, 63);
  EXPECT_EQ(do_pin(), 0u);  // the dummy bit
  EXPECT_EQ(read_bits(16), 0xABCDu);
  EXPECT_EQ(read_bits(16), 0x2211u);
}

TEST_F(EepromTest, ProtectedAfterResetRefusesWriteEraseAndEral) {
  const auto before = array;
  command(1, 5);
  bits(0x1234, 16);
  EXPECT_EQ(do_pin(), 1u);  // still reports ready
  deselect();
  array[20] = 0x00;
  command(0, 0x20);  // ERAL
  EXPECT_EQ(do_pin(), 1u);
  deselect();
  command(3, 10);  // ERASE word 10 waits for CS to drop
  deselect();
  auto expected = before;
  expected[20] = 0x00;
  EXPECT_EQ(array, expected);
}

TEST_F(EepromTest, EraseEralAndWral) {
  ewen();
  array.fill(0);
  command(3, 2);  // ERASE word 2
  deselect();
  EXPECT_EQ(array[4], 0xFF);
  EXPECT_EQ(array[5], 0xFF);
  EXPECT_EQ(array[6], 0x00);

  command(0, 0x10);  // WRAL
  bits(0xA55A, 16);
  deselect();
  for (int n = 0; n < 64; n++) ASSERT_EQ(array[2 * n] | array[2 * n + 1] << 8, 0xA55A) << n;

  command(0, 0x20);  // ERAL
  deselect();
  for (auto b : array) ASSERT_EQ(b, 0xFF);

  command(0, 0x00);  // EWDS protects again
  deselect();
  command(1, 0);
  bits(0, 16);
  deselect();
  EXPECT_EQ(array[0], 0xFF);
}

TEST_F(EepromTest, DroppingCsAbandonsACommand) {
  ewen();
  select();
  bit(1);
  bits(0b01, 2);  // first bits of a WRITE
  deselect();
  command(2, 0);  // a fresh READ decodes from scratch
  EXPECT_EQ(read_bits(16), 0xFFFFu);
}

TEST_F(EepromTest, ControlResetInMidCommandReturnsToStandbyUnmapped) {
  eeprom.write_control(0x08);
  EXPECT_TRUE(eeprom.mapped());
  ewen();
  command(1, 7);
  bits(0x12, 8);  // half the data
  eeprom.write_control(0x80);
  EXPECT_FALSE(eeprom.mapped());
  EXPECT_EQ(eeprom.read_pins(), 0x02 | 0x01);  // DO high, CS low in the fresh pins
  bits(0x34, 8);                               // no longer received as data
  deselect();
  EXPECT_EQ(array[14], 0xFF);
  command(1, 7);  // reset protects again
  bits(0x1234, 16);
  deselect();
  EXPECT_EQ(array[14], 0xFF);
}

TEST_F(EepromTest, PinsReadBackAndRawWindow) {
  select();
  EXPECT_EQ(eeprom.read_pins(), 0x01 | 0x02 | 0x04);
  deselect();
  eeprom.raw_write(127, 0x5A);
  EXPECT_EQ(array[127], 0x5A);
  EXPECT_EQ(eeprom.raw_read(127), 0x5A);
}

}  // namespace
