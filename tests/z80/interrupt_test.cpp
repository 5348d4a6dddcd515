// Interrupt entry, HALT, the hold-off after EI, DI and prefixes, reset and R.
#include <gtest/gtest.h>

#include "tests/z80/trace_support.h"

namespace {

uint16_t stack_top(Trace_core& c) { return uint16_t(c.ram[c.regs.sp] | c.ram[uint16_t(c.regs.sp + 1)] << 8); }

// A core about to take a maskable request in the given mode.
std::unique_ptr<Trace_core> ready_for_irq(uint8_t mode) {
  auto c = make_core();
  c->im = mode;
  c->iff1 = c->iff2 = true;
  c->irq_pending = true;
  c->regs.pc = 0x1234;
  c->clear_trace();
  return c;
}

TEST(Interrupts, EntrySequences) {
  struct Row {
    const char* name;
    uint8_t mode;
    uint8_t bus;
    const char* sequence;
    unsigned cycles;
    uint16_t pc;
  };
  const Row rows[] = {
      {"IM 0 with FF runs RST 38h", 0, 0xFF, "10 wr 7FFF 2 P 1 wr 7FFE", 13, 0x0038},
      {"IM 0 with 00 runs NOP", 0, 0x00, "5 P 1", 6, 0x1234},
      {"IM 1", 1, 0x00, "10 wr 7FFF 3 wr 7FFE", 13, 0x0038},
      {"IM 2 reads its vector", 2, 0xFF, "10 wr 7FFF 3 wr 7FFE 2 rd 80FF 3 rd 8100 1", 19, 0x5678},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto c = ready_for_irq(row.mode);
    c->i = 0x80;
    c->ram[0x80FF] = 0x78;
    c->ram[0x8100] = 0x56;
    c->bus_override = true;
    c->bus_value = row.bus;
    const uint8_t r = c->r;
    c->service_interrupts();
    EXPECT_EQ(c->sequence(), row.sequence);
    EXPECT_EQ(c->cycle, row.cycles);
    EXPECT_EQ(c->regs.pc, row.pc);
    EXPECT_EQ(c->r, r + 1);
    EXPECT_FALSE(c->iff1);
    EXPECT_FALSE(c->iff2);
    if (row.pc != 0x1234) {
      EXPECT_EQ(stack_top(*c), 0x1234);
    }
  }
}

TEST(Interrupts, NmiEntryKeepsIff2) {
  auto c = make_core();
  c->iff1 = c->iff2 = true;
  c->nmi_pending = true;
  c->irq_pending = true;
  c->regs.pc = 0x1234;
  c->clear_trace();
  c->service_interrupts();
  EXPECT_EQ(c->sequence(), "8 wr 7FFF 3 wr 7FFE");
  EXPECT_EQ(c->regs.pc, 0x0066);
  EXPECT_FALSE(c->iff1);
  EXPECT_TRUE(c->iff2);
  // The maskable request lost to the NMI is dropped.
  EXPECT_FALSE(c->irq_pending);
}

TEST(Interrupts, NmiWhileHaltedResumesAfterTheHalt) {
  auto c = make_core();
  c->iff1 = c->iff2 = true;
  c->load(0, {0x76});
  c->nmi_at = 30;
  c->run_to(0x0066);
  EXPECT_FALSE(c->halted);
  EXPECT_EQ(stack_top(*c), 0x0001);
  EXPECT_FALSE(c->iff1);
  EXPECT_TRUE(c->iff2);
  // RETN there restores IFF1 from IFF2.
  c->load(0x66, {0xED, 0x45});
  c->run_to(0x0001);
  EXPECT_TRUE(c->iff1);
}

TEST(Interrupts, HaltStepsCountRAndFourCycles) {
  auto c = make_core();
  c->load(0, {0x76});
  c->budget = 44;
  EXPECT_THROW(c->run_instruction(), Out_of_cycles);
  EXPECT_TRUE(c->halted);
  EXPECT_EQ(c->r, 12);  // the HALT fetch, ten whole steps and the step cut short
}

TEST(Interrupts, EiHoldsOffForOneInstruction) {
  auto c = make_core();
  c->irq_from = 0;
  c->load(0, {0xFB, 0x00, 0x00});
  c->run_instruction();  // EI
  c->run_instruction();  // NOP: not interrupted
  EXPECT_EQ(c->regs.pc, 0x0002);
  c->run_instruction();  // the request is taken before the second NOP
  EXPECT_EQ(stack_top(*c), 0x0002);
  EXPECT_EQ(c->regs.pc, 0x0039);
}

TEST(Interrupts, EiThenHaltEndsTheHalt) {
  auto c = make_core();
  c->irq_from = 0;
  c->load(0, {0xFB, 0x76});
  c->run_to(0x0038);
  EXPECT_FALSE(c->halted);
  EXPECT_EQ(stack_top(*c), 0x0002);
  EXPECT_TRUE(c->hold_off);  // the first instruction of the routine runs first
}

TEST(Interrupts, EiThenRetTakesTheRequestAfterTheRet) {
  auto c = make_core();
  c->irq_from = 0;
  c->load(0, {0xFB, 0xC9});
  c->load(0x8000, {0x00, 0x20});
  c->run_instruction();
  c->run_instruction();
  EXPECT_EQ(c->regs.pc, 0x2000);
  c->run_instruction();
  EXPECT_EQ(stack_top(*c), 0x2000);
}

TEST(Interrupts, NmiDuringDiIsTakenOneInstructionLater) {
  auto c = make_core();
  c->nmi_at = 1;
  c->load(0, {0xF3, 0x00, 0x00});
  c->run_instruction();
  EXPECT_TRUE(c->nmi_pending);
  c->run_instruction();
  EXPECT_EQ(c->regs.pc, 0x0002);
  c->run_instruction();
  EXPECT_EQ(stack_top(*c), 0x0002);
  EXPECT_EQ(c->regs.pc, 0x0067);
}

TEST(Interrupts, MaskableRequestWithIff1ClearIsDroppedButSeenAgain) {
  auto c = make_core();
  c->irq_from = 0;
  c->load(0, {0x00, 0x00, 0x00});
  c->run_instruction();
  EXPECT_TRUE(c->irq_pending);
  c->run_instruction();  // dropped at the service, collected again by the poll
  EXPECT_EQ(c->regs.pc, 0x0002);
  c->iff1 = true;
  c->run_instruction();
  EXPECT_EQ(stack_top(*c), 0x0002);
}

TEST(Interrupts, RequestBetweenRepetitionsOfABlockInstruction) {
  auto c = make_core();
  c->iff1 = c->iff2 = true;
  c->irq_from = 0;
  c->regs.bc = 3;
  c->load(0, {0xED, 0xB0});
  c->run_instruction();
  EXPECT_EQ(c->regs.bc, 2);
  c->run_instruction();
  EXPECT_EQ(stack_top(*c), 0x0000);  // the address of the LDIR itself
  EXPECT_EQ(c->regs.bc, 2);
  EXPECT_EQ(c->regs.pc, 0x0039);
}

TEST(Interrupts, Im0WithAPrefixOnTheBus) {
  // After a DD key, the fall-back entry re-dispatches its low byte.
  auto c = make_core();
  c->load(0, {0xDD, 0x21, 0x34, 0x12, 0x99, 0x88});
  c->run_instruction();
  EXPECT_EQ(c->regs.ix, 0x1234);
  c->im = 0;
  c->iff1 = true;
  c->irq_pending = true;
  c->bus_override = true;
  c->bus_value = 0xDD;
  c->service_interrupts();
  EXPECT_EQ(c->redispatch, 1);
  EXPECT_EQ(c->key, 0x0021);
  c->run_instruction();  // LD HL,nn with the operand at PC
  EXPECT_EQ(c->regs.hl, 0x8899);

  // After any other key it acts as NOP.
  c = ready_for_irq(0);
  c->bus_override = true;
  c->bus_value = 0xCB;
  c->service_interrupts();
  EXPECT_EQ(c->cycle, 6u);
  EXPECT_EQ(c->redispatch, 0);
  EXPECT_EQ(c->regs.pc, 0x1234);
}

// Mended: the bus instruction's own poll may see an NMI edge; it is kept for
// the next service instead of being cleared with the maskable request.
TEST(Interrupts, NmiArrivingDuringAnIm0BusInstructionStaysPending) {
  auto c = ready_for_irq(0);
  c->bus_override = true;
  c->bus_value = 0xFF;
  c->nmi_at = 8;
  c->service_interrupts();
  EXPECT_EQ(c->regs.pc, 0x0038);
  EXPECT_TRUE(c->nmi_pending);
  EXPECT_FALSE(c->irq_pending);
  c->load(0x38, {0x00});
  c->run_instruction();
  EXPECT_EQ(c->regs.pc, 0x0067);
}

TEST(Interrupts, RCountsSevenBits) {
  for (auto [before, after] : {std::pair<uint8_t, uint8_t>{0x7F, 0x00}, {0xFF, 0x80}, {0x12, 0x13}}) {
    auto c = make_core();
    c->r = before;
    c->run_instruction();
    EXPECT_EQ(c->r, after);
  }
}

TEST(Interrupts, ResetKeepsLatchesAndSetsBothStackWords) {
  auto c = make_core();
  c->op_data = 0x11;
  c->displacement = -5;
  c->op_address = 0x2233;
  c->bus_latch = 0x44;
  c->key = 0xDD21;
  c->regs.af = c->alt.hl = 0xFFFF;
  c->iff1 = c->halted = c->hold_off = true;
  c->redispatch = 1;
  c->im = 2;
  c->reset();
  EXPECT_EQ(c->regs.sp, 0xDFF0);
  EXPECT_EQ(c->alt.sp, 0xDFF0);
  EXPECT_EQ(c->regs.af, 0);
  EXPECT_EQ(c->alt.hl, 0);
  EXPECT_EQ(c->regs.pc, 0);
  EXPECT_EQ(c->im, 0);
  EXPECT_FALSE(c->iff1 || c->halted || c->hold_off || c->redispatch);
  EXPECT_EQ(c->op_data, 0x11);
  EXPECT_EQ(c->displacement, -5);
  EXPECT_EQ(c->op_address, 0x2233);
  EXPECT_EQ(c->bus_latch, 0x44);
  EXPECT_EQ(c->key, 0xDD21);
}

// EI leaves a request pending past its own hold-off; the prefix holds it off
// again, so it is taken only after the whole DD 00.
TEST(Interrupts, PrefixHoldsOffTheService) {
  auto c = make_core();
  c->irq_from = 0;
  c->load(0, {0xFB, 0xDD, 0x00, 0x00});
  c->run_instruction();  // EI
  c->run_instruction();  // DD 00 up to the fall-back entry
  EXPECT_TRUE(c->irq_pending);
  EXPECT_EQ(c->redispatch, 1);
  c->run_instruction();  // the kept NOP, with no service before it
  EXPECT_EQ(c->regs.pc, 0x0003);
  EXPECT_TRUE(c->iff1);
  c->run_instruction();
  EXPECT_EQ(stack_top(*c), 0x0003);
}

}  // namespace
