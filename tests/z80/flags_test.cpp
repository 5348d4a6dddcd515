// Results and flags of the edge cases that matter, as tables: each row runs a
// short piece of code from 0x0000 and checks the registers it names.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "tests/z80/trace_support.h"

namespace {

struct Case {
  const char* name;
  std::vector<uint8_t> code;  // run until PC passes its end
  uint16_t af;
  std::optional<uint16_t> want_af;
  uint16_t hl = 0x4000;
  std::optional<uint16_t> want_hl = {};
  uint16_t bc = 0x0110;
  std::optional<uint16_t> want_bc = {};
};

void check_cases(const std::vector<Case>& cases) {
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto c = make_core();
    c->regs.af = k.af;
    c->regs.hl = k.hl;
    c->regs.bc = k.bc;
    for (size_t n = 0; n < k.code.size(); ++n) c->ram[n] = k.code[n];
    c->run_to(uint16_t(k.code.size()));
    if (k.want_af) {
      EXPECT_EQ(c->regs.af, *k.want_af) << std::hex << c->regs.af;
    }
    if (k.want_hl) {
      EXPECT_EQ(c->regs.hl, *k.want_hl) << std::hex << c->regs.hl;
    }
    if (k.want_bc) {
      EXPECT_EQ(c->regs.bc, *k.want_bc) << std::hex << c->regs.bc;
    }
  }
}

TEST(Flags, Arithmetic) {
  check_cases({
      {"ADD A,n 7F+01", {0xC6, 0x01}, 0x7F00, 0x8094},
      {"CP n takes X and Y from the operand", {0xFE, 0x28}, 0x1000, 0x10BB},
      {"SUB A", {0x97}, 0x3CFF, 0x0042},
      {"ADC A,n with carry", {0xCE, 0x0F}, 0x0001, 0x1010},
      {"SBC A,n with carry", {0xDE, 0x00}, 0x0001, 0xFFBB},
      {"AND sets H", {0xE6, 0x0F}, 0xFF00, 0x0F1C},
      {"XOR A", {0xAF}, 0x55FF, 0x0044},
      {"OR n parity", {0xF6, 0x03}, 0x0001, 0x0304},
      {"INC A of 7F keeps C", {0x3C}, 0x7F01, 0x8095},
      {"DEC A of 80 keeps C", {0x3D}, 0x8001, 0x7F3F},
      {"INC A of FF", {0x3C}, 0xFF00, 0x0050},
      {"ADD HL,HL of 8000 keeps S Z V", {0x29}, 0x00C4, 0x00C5, 0x8000, 0x0000},
      {"ADD HL,BC half carry from bit 11", {0x09}, 0x0000, 0x0030, 0x0F00, 0x2010, 0x1110},
      {"SBC HL,DE equal", {0xED, 0x52}, 0x0000, 0x0042, 0x5000, 0x0000},
      {"ADC HL,BC overflow", {0xED, 0x4A}, 0x0000, 0x0094, 0x7FFF, 0x8010, 0x0011},
      {"SBC HL,BC borrow", {0xED, 0x42}, 0x0001, 0x00BB, 0x0000, 0xFEEF, 0x0110},
      {"DAA after 15+27", {0xC6, 0x27, 0x27}, 0x1500, 0x4214},
      {"DAA after 42-15", {0xD6, 0x15, 0x27}, 0x4200, 0x2726},
      {"DAA above 99", {0xC6, 0x90, 0x27}, 0x9000, 0x8081},
      {"NEG of 80", {0xED, 0x44}, 0x8000, 0x8087},
      {"NEG of 00", {0xED, 0x44}, 0x0000, 0x0042},
      {"NEG of 01", {0xED, 0x44}, 0x0100, 0xFFBB},
      {"CPL", {0x2F}, 0x5A00, 0xA532},
      {"SCF copies X and Y of A", {0x37}, 0x28C4, 0x28ED},
      {"CCF with carry", {0x3F}, 0x2801, 0x2838},
      {"CCF without carry", {0x3F}, 0x0000, 0x0001},
  });
}

TEST(Flags, LoadsOfIAndR) {
  check_cases({
      // LD R,A then LD A,R: two fetch increments in the low seven bits only.
      {"LD A,R after 7F", {0xED, 0x4F, 0xED, 0x5F}, 0x7F00, 0x0100},
      {"LD A,R after FF", {0xED, 0x4F, 0xED, 0x5F}, 0xFF00, 0x8180},
      {"LD A,I of 0 sets Z", {0xED, 0x47, 0xED, 0x57}, 0x0001, 0x0041},
  });
}

TEST(Flags, RotatesAndBits) {
  check_cases({
      {"RLCA keeps S Z V", {0x07}, 0x80C4, 0x01C5},
      {"RRCA", {0x0F}, 0x0100, 0x8001},
      {"RLA through carry", {0x17}, 0x8000, 0x0001},
      {"RRA through carry", {0x1F}, 0x0101, 0x8001},
      {"SLL of 80", {0xCB, 0x37}, 0x8000, 0x0101},
      {"SLL of 00", {0xCB, 0x37}, 0x0000, 0x0100},
      {"SRA of 81", {0xCB, 0x2F}, 0x8100, 0xC085},
      {"SRL of 01", {0xCB, 0x3F}, 0x0100, 0x0045},
      {"RL A with carry", {0xCB, 0x17}, 0x0001, 0x0100},
      {"BIT 7,A set", {0xCB, 0x7F}, 0x8001, 0x8091},
      {"BIT 0,A clear", {0xCB, 0x47}, 0x0000, 0x0054},
      {"BIT 3,B takes X and Y from B", {0xCB, 0x58}, 0x0000, 0x0038, 0x4000, {}, 0x2800},
      {"BIT 0,(HL) takes X and Y from H", {0xCB, 0x46}, 0x0000, 0x007C, 0x2812},
  });
}

TEST(Flags, RrdAndRld) {
  for (bool left : {false, true}) {
    auto c = make_core();
    c->regs.af = 0x1200;
    c->ram[0x4000] = 0x34;
    c->load(0, {0xED, uint8_t(left ? 0x6F : 0x67)});
    c->run_to(2);
    EXPECT_EQ(c->regs.af >> 8, left ? 0x13 : 0x14);
    EXPECT_EQ(c->ram[0x4000], left ? 0x42 : 0x23);
  }
}

TEST(Flags, BlockInstructions) {
  // LDI: X and Y from A + the moved byte (Y is its bit 1); BC = 1 clears P/V.
  auto c = make_core();
  c->regs.af = 0x1000;
  c->regs.bc = 0x0001;
  c->ram[0x4000] = 0x22;
  c->load(0, {0xED, 0xA0});
  c->run_to(2);
  EXPECT_EQ(c->regs.af, 0x1020);
  EXPECT_EQ(c->ram[0x5000], 0x22);
  EXPECT_EQ(c->regs.hl, 0x4001);
  EXPECT_EQ(c->regs.de, 0x5001);

  // CPIR stops on the match with Z set, BC counted for the matching byte too.
  c = make_core();
  c->regs.af = 0x3300;
  c->regs.bc = 0x0010;
  c->load(0x4000, {0x11, 0x22, 0x33, 0x44});
  c->load(0, {0xED, 0xB1});
  c->run_to(2);
  EXPECT_EQ(c->regs.bc, 0x000D);
  EXPECT_EQ(c->regs.hl, 0x4003);
  EXPECT_EQ(c->regs.af & 0xFF, 0x46);  // Z, P/V (BC not 0), N

  // INI with B = 1, C = 0x10 and input 0x80.
  c = make_core();
  c->regs.bc = 0x0110;
  c->ports_in[0x10] = 0x80;
  c->load(0, {0xED, 0xA2});
  c->run_to(2);
  EXPECT_EQ(c->regs.bc, 0x0010);
  EXPECT_EQ(c->regs.af & 0xFF, 0x42);
  EXPECT_EQ(c->ram[0x4000], 0x80);
  EXPECT_EQ(c->cycle, 16u);

  // INI when the byte plus C + 1 carries: H and C set; P/V from (k & 7) ^ B.
  c = make_core();
  c->regs.bc = 0x02F0;
  c->ports_in[0xF0] = 0x20;
  c->load(0, {0xED, 0xA2});
  c->run_to(2);
  EXPECT_EQ(c->regs.af & 0xFF, 0x15);

  // OUTI from 0x40FF with B = 2, C = 0x10 and byte 0x01.
  c = make_core();
  c->regs.bc = 0x0210;
  c->regs.hl = 0x40FF;
  c->ram[0x40FF] = 0x01;
  c->load(0, {0xED, 0xA3});
  c->run_to(2);
  ASSERT_EQ(c->outputs.size(), 1u);
  EXPECT_EQ(c->outputs[0], std::make_pair(uint8_t(0x10), uint8_t(0x01)));
  EXPECT_EQ(c->regs.hl, 0x4100);
  EXPECT_EQ(c->regs.bc, 0x0110);
  EXPECT_EQ(c->regs.af & 0xFF, 0x04);
}

TEST(Flags, PortInstructions) {
  // IN F,(C) with input 0: Z and P/V, C kept, no register but F changes.
  auto c = make_core();
  c->regs.af = 0x5501;
  c->ports_in[0x10] = 0x00;
  c->load(0, {0xED, 0x70});
  c->run_to(2);
  EXPECT_EQ(c->regs.af, 0x5545);
  EXPECT_EQ(c->regs.bc, 0x0110);
  EXPECT_EQ(c->regs.hl, 0x4000);

  // IN B,(C) stores and sets S and parity.
  c = make_core();
  c->ports_in[0x10] = 0x81;
  c->load(0, {0xED, 0x40});
  c->run_to(2);
  EXPECT_EQ(c->regs.bc, 0x8110);
  EXPECT_EQ(c->regs.af & 0xFF, 0x84);

  // OUT (C),0 outputs 0 whatever the registers hold; IN A,(n) and OUT (n),A
  // name the port by n alone.
  c = make_core();
  c->regs.af = 0xAA00;
  c->ports_in[0x20] = 0x5A;
  c->load(0, {0xED, 0x71, 0xD3, 0x30, 0xDB, 0x20});
  c->run_to(6);
  ASSERT_EQ(c->outputs.size(), 2u);
  EXPECT_EQ(c->outputs[0], std::make_pair(uint8_t(0x10), uint8_t(0x00)));
  EXPECT_EQ(c->outputs[1], std::make_pair(uint8_t(0x30), uint8_t(0xAA)));
  EXPECT_EQ(c->regs.af >> 8, 0x5A);
}

struct IndexedCase {
  const char* name;
  std::vector<uint8_t> code;  // DD or FD, CB, d, operation
  uint16_t address;
  uint8_t before;
  uint8_t after;
  uint16_t want_af;
  uint16_t want_bc = 0x0110;
  uint16_t want_hl = 0x4000;
  unsigned cycles = 23;
};

TEST(Flags, IndexedBitsAndRegisterCopies) {
  const IndexedCase cases[] = {
      {"RLC (IX+5)", {0xDD, 0xCB, 0x05, 0x06}, 0x6005, 0x80, 0x01, 0x0001},
      {"RLC (IX+5),B copies into B", {0xDD, 0xCB, 0x05, 0x00}, 0x6005, 0x80, 0x01, 0x0001, 0x0110 | 0x0100},
      {"BIT 0,(IX+5) takes X and Y from the address",
       {0xDD, 0xCB, 0x05, 0x46},
       0x6005,
       0x80,
       0x80,
       0x0074,
       0x0110,
       0x4000,
       20},
      {"BIT 7,(IY-1) t=2", {0xFD, 0xCB, 0xFF, 0x7A}, 0x6FFF, 0x80, 0x80, 0x00B8, 0x0110, 0x4000, 20},
      {"RES 1,(IY+2),H changes the real H", {0xFD, 0xCB, 0x02, 0x8C}, 0x7002, 0xFF, 0xFD, 0x0000, 0x0110, 0xFD00},
      {"SET 7,(IX-128),L", {0xDD, 0xCB, 0x80, 0xFD}, 0x5F80, 0x00, 0x80, 0x0000, 0x0110, 0x4080},
      {"SLL (IX+1)", {0xDD, 0xCB, 0x01, 0x36}, 0x6001, 0x40, 0x81, 0x0084},
      {"SRL (IY+0),A", {0xFD, 0xCB, 0x00, 0x3F}, 0x7000, 0x03, 0x01, 0x0101},
  };
  for (const IndexedCase& k : cases) {
    SCOPED_TRACE(k.name);
    auto c = make_core();
    c->regs.af = 0x0000;
    c->ram[k.address] = k.before;
    for (size_t n = 0; n < k.code.size(); ++n) c->ram[n] = k.code[n];
    c->clear_trace();
    c->run_instruction();
    EXPECT_EQ(c->ram[k.address], k.after);
    EXPECT_EQ(c->regs.af, k.want_af) << std::hex << c->regs.af;
    EXPECT_EQ(c->regs.bc, k.want_bc) << std::hex << c->regs.bc;
    EXPECT_EQ(c->regs.hl, k.want_hl) << std::hex << c->regs.hl;
    EXPECT_EQ(c->regs.ix, 0x6000);
    EXPECT_EQ(c->regs.iy, 0x7000);
    EXPECT_EQ(c->regs.pc, 4);
    EXPECT_EQ(c->r, 2);  // the displacement and operation bytes do not count
    EXPECT_EQ(c->cycle, k.cycles);
  }
  // BIT on (IX+d) with IX = 0 and d = -1 reads 0xFFFF and takes X and Y from 0xFF.
  auto c = make_core();
  c->regs.ix = 0x0000;
  c->ram[0xFFFF] = 0x7F;
  c->load(0, {0xDD, 0xCB, 0xFF, 0x7E});
  c->run_instruction();
  EXPECT_EQ(c->regs.af & 0xFF, 0x7C);
  EXPECT_EQ(c->op_address, 0xFFFF);
}

struct RepeatCase {
  const char* name;
  std::vector<uint8_t> code;
  uint16_t bc;
  uint8_t data;  // the port input or the byte at HL
  uint16_t want_f;
  uint16_t want_hl;
};

// One step of a repeating block I/O instruction: flags, and PC back on it.
TEST(Flags, BlockIoRepeats) {
  const RepeatCase cases[] = {
      {"INIR", {0xED, 0xB2}, 0x0210, 0x80, 0x06, 0x4001},
      {"INDR carries through C - 1", {0xED, 0xBA}, 0x0200, 0x01, 0x11, 0x3FFF},
      {"OTIR carries through L", {0xED, 0xB3}, 0x0210, 0xFF, 0x13, 0x4001},
      {"OTDR", {0xED, 0xBB}, 0x0310, 0x00, 0x04, 0x3FFF},
  };
  for (const RepeatCase& k : cases) {
    SCOPED_TRACE(k.name);
    auto c = make_core();
    c->regs.af = 0;
    c->regs.bc = k.bc;
    c->ports_in[k.bc & 0xFF] = k.data;
    c->ram[0x4000] = k.data;
    for (size_t n = 0; n < k.code.size(); ++n) c->ram[n] = k.code[n];
    c->run_instruction();
    EXPECT_EQ(c->regs.af & 0xFF, k.want_f) << std::hex << (c->regs.af & 0xFF);
    EXPECT_EQ(c->regs.hl, k.want_hl);
    EXPECT_EQ(c->regs.bc, k.bc - 0x0100);
    EXPECT_EQ(c->regs.pc, 0);
    EXPECT_EQ(c->cycle, 21u);
  }
}

TEST(Flags, LdirWithBcZeroRuns65536Times) {
  // HL = DE, so each byte lands on itself and the code survives the sweep.
  auto c = make_core();
  c->regs.bc = 0;
  c->regs.hl = c->regs.de = 0x4000;
  c->load(0, {0xED, 0xB0});
  c->run_to(2, 2'000'000);
  EXPECT_EQ(c->cycle, 65535u * 21 + 16);
  EXPECT_EQ(c->regs.bc, 0);
  EXPECT_EQ(c->regs.hl, 0x4000);
  EXPECT_EQ(c->regs.de, 0x4000);
}

}  // namespace
