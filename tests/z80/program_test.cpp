// An assembled program (calls, stack, DJNZ, IM 1 and IM 2 with EI;HALT)
// runs to its known end state.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "tests/z80/trace_support.h"

TEST(Program, RunsToItsEndState) {
  std::ifstream in(VANTREL_FIXTURES "/z80_program.bin", std::ios::binary);
  ASSERT_TRUE(in) << "fixture not built";
  const std::vector<uint8_t> bin((std::istreambuf_iterator<char>(in)), {});
  ASSERT_GT(bin.size(), 0x403u);

  auto c = std::make_unique<Trace_core>();
  std::copy(bin.begin(), bin.end(), c->ram.begin());
  c->bus_override = true;
  c->bus_value = 0xFE;  // the mode 2 vector's low byte
  c->on_out = [&](uint8_t port, uint8_t) {
    if (port == 0xFE) c->irq_from = c->cycle, c->irq_until = UINT64_MAX;
    if (port == 0xFF) c->irq_until = c->cycle;
  };
  c->run_to(0x0300);

  EXPECT_EQ(c->ram[0x400], 55);   // 10 + 9 + ... + 1
  EXPECT_EQ(c->ram[0x401], 110);  // doubled by the subroutine
  EXPECT_EQ(c->ram[0x402], 1);    // one mode 1 interrupt
  EXPECT_EQ(c->ram[0x403], 1);    // one mode 2 interrupt
  EXPECT_EQ(c->regs.sp, 0xF000);
  EXPECT_EQ(c->regs.bc >> 8, 0);
  EXPECT_EQ(c->im, 2);
  EXPECT_FALSE(c->iff1);
  EXPECT_FALSE(c->halted);
}
