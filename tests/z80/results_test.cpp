// Results of loads, exchanges, jumps and the stack at the edges that matter:
// address wrap-around, index halves and the real H and L.
#include <gtest/gtest.h>

#include "tests/z80/trace_support.h"

namespace {

TEST(Results, AbsoluteWordAccessWrapsAtTheTop) {
  auto c = make_core();
  c->ram[0xFFFF] = 0x34;
  c->load(0, {0x2A, 0xFF, 0xFF});  // LD HL,(0xFFFF): H comes from 0x0000
  c->run_to(3);
  // L comes from 0xFFFF (0x34) and H from the wrapped 0x0000, which holds the opcode byte 0x2A
  // itself, so HL reads 0x2A34.
  EXPECT_EQ(c->regs.hl, 0x2A34);

  c = make_core();
  c->regs.hl = 0xBEEF;
  c->load(0x100, {0x22, 0xFF, 0xFF});  // LD (0xFFFF),HL
  c->regs.pc = 0x100;
  c->clear_trace();
  c->run_to(0x103);
  EXPECT_EQ(c->ram[0xFFFF], 0xEF);
  EXPECT_EQ(c->ram[0x0000], 0xBE);
  // The low byte goes to 0xFFFF before the poll and the high byte to 0x0000 after it, the same
  // shape as the LD (nn),HL timing row.
  EXPECT_NE(c->sequence().find("wr FFFF 2 P 1 wr 0000"), std::string::npos) << c->sequence();
}

TEST(Results, IndexDisplacementIsSignedAndWraps) {
  auto c = make_core();
  c->regs.ix = 0x0010;
  c->ram[0xFF90] = 0x77;
  // 0x80 is -128, so the address is 0x0010 - 128 = 0xFF90 after the 16-bit wrap.
  c->load(0, {0xDD, 0x7E, 0x80});  // LD A,(IX-128)
  c->run_to(3);
  EXPECT_EQ(c->regs.af >> 8, 0x77);
  EXPECT_EQ(c->displacement, -128);
}

TEST(Results, IndexHalvesAndTheRealHAndL) {
  auto c = make_core();
  c->regs.ix = 0x12FF;
  c->regs.bc = 0x5500;
  c->ram[0x6005] = 0x99;
  c->load(0, {0xDD, 0x24,          // INC IXh
              0xDD, 0x60,          // LD IXh,B
              0xFD, 0x66, 0x05});  // LD H,(IY+5) with IY = 0x6000 below
  c->regs.iy = 0x6000;
  c->run_to(2);
  EXPECT_EQ(c->regs.ix, 0x13FF);
  c->run_to(4);
  EXPECT_EQ(c->regs.ix, 0x55FF);
  c->run_to(7);
  // With an index prefix and a memory operand, H is the real H: HL 0x4000 becomes 0x9900 and IY
  // stays 0x6000.
  EXPECT_EQ(c->regs.hl, 0x9900);
  EXPECT_EQ(c->regs.iy, 0x6000);
}

TEST(Results, ExchangeWithTheStackWraps) {
  auto c = make_core();
  c->regs.sp = 0xFFFF;
  c->regs.hl = 0xABCD;
  c->ram[0xFFFF] = 0x34;
  c->load(0x100, {0xE3});
  c->regs.pc = 0x100;
  c->ram[0x0000] = 0x12;
  c->run_to(0x101);
  // H comes from the wrapped 0x0000, and the old H (0xAB) is written back there while the old L
  // (0xCD) goes to 0xFFFF.
  EXPECT_EQ(c->regs.hl, 0x1234);
  EXPECT_EQ(c->ram[0xFFFF], 0xCD);
  EXPECT_EQ(c->ram[0x0000], 0xAB);
}

TEST(Results, JumpsAndLoops) {
  // JR -2 jumps to itself.
  auto c = make_core();
  c->load(0, {0x18, 0xFE});
  c->run_instruction();
  EXPECT_EQ(c->regs.pc, 0);

  // DJNZ with B = 0 loops 256 times.
  c = make_core();
  c->regs.bc = 0x0000;
  c->load(0, {0x10, 0xFE});
  c->clear_trace();
  c->run_to(2);
  // B = 0 decrements to 255, so the branch is taken 255 times at 13 cycles and falls through once
  // at 8: 3315 + 8 = 3323.
  EXPECT_EQ(c->cycle, 255u * 13 + 8);
  EXPECT_EQ(c->regs.bc >> 8, 0);

  // CALL at 0xFFFD pushes the wrapped return address 0x0000.
  c = make_core();
  c->load(0xFFFD, {0xCD, 0x00, 0x20});
  c->regs.pc = 0xFFFD;
  c->run_instruction();
  EXPECT_EQ(c->regs.pc, 0x2000);
  // The return address 0xFFFD + 3 wraps to 0x0000 and is pushed as two zero bytes below SP 0x8000.
  EXPECT_EQ(c->ram[0x7FFF], 0x00);
  EXPECT_EQ(c->ram[0x7FFE], 0x00);
  EXPECT_EQ(c->regs.sp, 0x7FFE);
}

TEST(Results, PushAfPopBcCarriesEveryFlagBit) {
  auto c = make_core();
  c->regs.af = 0x12FF;
  c->load(0, {0xF5, 0xC1});
  c->run_to(2);
  // F = 0xFF reaches C intact, its unused bits included, and SP returns to 0x8000.
  EXPECT_EQ(c->regs.bc, 0x12FF);
  EXPECT_EQ(c->regs.sp, 0x8000);
}

TEST(Results, ExchangesAndInterruptModes) {
  auto c = make_core();
  c->alt.af = 0x1111;
  c->alt.bc = 0x2222;
  c->alt.de = 0x3333;
  c->alt.hl = 0x4444;
  c->regs.af = 0xAAAA;
  c->load(0, {0x08, 0xD9, 0xEB, 0xED, 0x4E, 0xED, 0x76, 0xED, 0x7E});
  c->run_to(3);
  EXPECT_EQ(c->regs.af, 0x1111);
  EXPECT_EQ(c->alt.af, 0xAAAA);
  EXPECT_EQ(c->regs.bc, 0x2222);
  EXPECT_EQ(c->alt.bc, 0x0110);
  EXPECT_EQ(c->regs.de, 0x4444);  // EXX, then EX DE,HL
  EXPECT_EQ(c->regs.hl, 0x3333);
  c->run_to(5);
  // The constructor leaves IM 1, so the IM 0 from ED 4E shows; ED 76 and ED 7E then give IM 1 and
  // IM 2.
  EXPECT_EQ(c->im, 0);
  c->run_to(7);
  EXPECT_EQ(c->im, 1);
  c->run_to(9);
  EXPECT_EQ(c->im, 2);
}

TEST(Results, RegisterTablesAliasTheRegisters) {
  auto c = make_core();
  c->regs = {0x0706, 0x0001, 0x0203, 0x0405, 0x0908, 0x0B0A, 0x0000, 0x0000};
  c->r = 12;
  c->i = 13;
  // Each value equals its index, so the 8-bit order is B, C, D, E, H, L, F, A, IXl, IXh, IYl, IYh,
  // R, I.
  for (int n = 0; n < 14; ++n) EXPECT_EQ(*c->reg8_table[n], n) << n;
  const uint16_t words[] = {0x0706, 0x0001, 0x0203, 0x0405, 0x0908, 0x0B0A, 0x0000};
  // The first six entries alias AF, BC, DE, HL, IX and IY.
  for (int n = 0; n < 7; ++n) EXPECT_EQ(*c->reg16_table[n], words[n]) << n;
  *c->reg8_table[9] = 0xEE;  // IXh
  EXPECT_EQ(c->regs.ix, 0xEE08);
}

}  // namespace
