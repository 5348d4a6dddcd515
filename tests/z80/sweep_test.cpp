// Sweeps: every undefined ED key, and DD or FD before every opcode that has
// no index form.
#include <gtest/gtest.h>

#include <tuple>

#include "tests/z80/trace_support.h"

namespace {

// A patterned register file, so that any stray change shows.
void fill_registers(Trace_core& c) {
  // Distinct values in each register, with IFF1 and IFF2 unequal and IM 2 rather than the default
  // 1, so any copy or reset shows.
  c.regs = {0x1234, 0x2345, 0x3456, 0x4567, 0x5678, 0x6789, 0x789A, 0x0000};
  c.alt = {0x9ABC, 0xABCD, 0xBCDE, 0xCDEF, 0x1111, 0x2222, 0x3333, 0x4444};
  c.i = 0x5A;
  c.r = 0x10;
  c.iff1 = true;
  c.iff2 = false;
  c.im = 2;
}

// R, the cycle count and RAM are left out here and checked on their own.
auto state(const Trace_core& c) {
  return std::make_tuple(c.regs.af, c.regs.bc, c.regs.de, c.regs.hl, c.regs.ix, c.regs.iy, c.regs.sp, c.regs.pc,
                         c.alt.af, c.alt.bc, c.alt.de, c.alt.hl, c.i, c.iff1, c.iff2, c.im, c.halted, c.hold_off,
                         c.redispatch);
}

// ED keys with no assigned instruction: 0x00–0x3F, 0x77, 0x7F, 0x80–0x9F, the A0–BF keys whose low
// three bits exceed 3, and 0xC0 up.
bool undefined_ed(int op) {
  return op < 0x40 || op == 0x77 || op == 0x7F || (op >= 0x80 && op < 0xA0) ||
         (op >= 0xA0 && op < 0xC0 && (op & 7) > 3) || op >= 0xC0;
}

TEST(Sweep, UndefinedEdKeysChangeOnlyPcAndR) {
  int swept = 0;
  for (int op = 0; op < 256; ++op) {
    if (!undefined_ed(op)) continue;
    ++swept;
    auto c = make_core();
    fill_registers(*c);
    c->regs.pc = 0x1000;
    c->load(0x1000, {0xED, uint8_t(op)});
    auto before = state(*c);
    // Only PC should move, past both bytes.
    std::get<7>(before) = 0x1002;
    const auto ram = c->ram;
    c->clear_trace();
    c->run_instruction();
    SCOPED_TRACE(op);
    EXPECT_EQ(state(*c), before);
    // Two opcode fetches raise R from 0x10 to 0x12 and cost 4 cycles each.
    EXPECT_EQ(c->r, 0x12);
    EXPECT_EQ(c->cycle, 8u);
    EXPECT_TRUE(c->ram == ram);
  }
  // 64 + 2 + 32 + 16 + 64 = 178 undefined keys.
  EXPECT_EQ(swept, 256 - 78);
}

TEST(Sweep, IndexPrefixBeforeAnOpcodeWithoutIndexForm) {
  int swept = 0;
  for (int prefix : {0xDD, 0xFD}) {
    for (int op = 0; op < 256; ++op) {
      if (op == 0xCB || op == 0xDD || op == 0xED || op == 0xFD || op == 0x76) continue;
      auto prefixed = make_core();
      // Only keys that the table sends to the fall-back handler are swept.
      if (!(prefixed->opcode_table[prefix << 8 | op] == Trace_core::fallback_entry())) continue;
      ++swept;
      auto plain = make_core();
      for (Trace_core* c : {prefixed.get(), plain.get()}) {
        fill_registers(*c);
        c->load(0x1000, {uint8_t(prefix), uint8_t(op), 0x34, 0x12});
        c->clear_trace();
      }
      prefixed->regs.pc = 0x1000;
      // The plain core starts past the prefix, so both run the same opcode with operand bytes
      // 0x34, 0x12.
      plain->regs.pc = 0x1001;
      run_whole_instruction(*prefixed);
      run_whole_instruction(*plain);
      SCOPED_TRACE(testing::Message() << std::hex << prefix << " " << op);
      EXPECT_EQ(state(*prefixed), state(*plain));
      // The prefix adds exactly one fetch: one more R step and 4 more cycles.
      EXPECT_EQ(prefixed->r, plain->r + 1);
      EXPECT_EQ(prefixed->cycle, plain->cycle + 4);
      EXPECT_TRUE(prefixed->ram == plain->ram);
      EXPECT_EQ(prefixed->outputs, plain->outputs);
    }
  }
  // Every unassigned key but the prefix chains (DD, ED, FD) and HALT.
  EXPECT_EQ(swept, 2 * (256 - 86 - 4));
}

}  // namespace
