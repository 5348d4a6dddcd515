// Every timing row: the order of the bus accesses, the cycle of each access
// and of the single poll, and the total, against the bus trace.
#include <gtest/gtest.h>

#include <vector>

#include "tests/z80/trace_support.h"

namespace {

struct Row {
  const char* name;
  std::vector<uint8_t> code;  // at 0x0000
  const char* after_fetch;    // the row's sequence with concrete addresses
  // The whole instruction's cycles, opcode fetches included; check_rows also sums the row's own
  // numbers to catch a mistyped row.
  unsigned total;
  uint8_t f = 0;         // NZ, NC, PO, P unless set
  uint16_t bc = 0x0110;  // B = 1, C = 0x10
};

// Index-prefixed rows read the prefix at 0000 and the opcode at 0001.
std::string fetch_of(const std::vector<uint8_t>& code) {
  // A fetch spends 2 cycles before its read and 2 after, the last one after the poll: NOP is 2 rd
  // 0000 1 P 1 = 4, and a prefix's last 2 merge with the next fetch's first 2 into the 4.
  const uint8_t op = code[0];
  const bool prefixed = op == 0xCB || op == 0xED || op == 0xDD || op == 0xFD;
  return prefixed ? "2 rd 0000 4 rd 0001 1" : "2 rd 0000 1";
}

void check_rows(const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto c = make_core();
    // af takes the whole byte, so A is 0 in every row; a Z row sets the zero flag.
    c->regs.af = row.f;
    c->regs.bc = row.bc;
    // The code goes at 0x0000 over make_core's RAM, which keeps 0x55 at 0x4000 for (HL).
    for (size_t n = 0; n < row.code.size(); ++n) c->ram[n] = row.code[n];
    c->clear_trace();
    // Keeps running while redispatch is set, so a fall-back prefix and the instruction after it
    // count as one row.
    run_whole_instruction(*c);
    // canonical merges the fetch's trailing count with the row's first one, e.g. for DD CB rows 1
    // + 5 = 6 before rd 0002.
    const std::string expected = canonical(fetch_of(row.code) + " " + row.after_fetch);
    EXPECT_EQ(c->sequence(), expected);
    EXPECT_EQ(c->cycle, row.total);
    // total_cycles skips the hex operand after rd, wr, in and out, so an address such as 1234 is
    // never summed.
    EXPECT_EQ(total_cycles(expected), row.total) << "row is inconsistent";
    // Exactly one interrupt poll per instruction, and every add_clocks call between 1 and 7.
    EXPECT_EQ(c->polls, 1);
    EXPECT_FALSE(c->bad_clock_call);
  }
}

// Bit 6 of F, the zero flag.
constexpr uint8_t Z = 0x40;

TEST(Timing, ArithmeticAndLogic) {
  // Addresses come from make_core: 4000 is HL, 6005 IX+5, 5FFE IX-2. E.g. CP (IX+5) is 2 + 4 + 1 +
  // 3 + 8 + 1 = 19.
  check_rows({
      {"ADD A,B", {0x80}, "P 1", 4},
      {"ADD A,IXh", {0xDD, 0x84}, "1 P 1", 9},
      {"SUB IYl", {0xFD, 0x95}, "1 P 1", 9},
      {"ADD A,n", {0xC6, 0x12}, "3 rd 0001 P 1", 7},
      {"ADD A,(HL)", {0x86}, "3 rd 4000 P 1", 7},
      {"CP (IX+5)", {0xDD, 0xBE, 0x05}, "3 rd 0002 8 rd 6005 P 1", 19},
      {"INC B", {0x04}, "P 1", 4},
      {"DEC IXh", {0xDD, 0x25}, "1 P 1", 9},
      {"INC (HL)", {0x34}, "4 rd 4000 3 P 1 wr 4000", 11},
      {"DEC (IX-2)", {0xDD, 0x35, 0xFE}, "3 rd 0002 5 rd 5FFE 7 P 1 wr 5FFE", 23},
      {"INC BC", {0x03}, "2 P 1", 6},
      {"DEC IY", {0xFD, 0x2B}, "2 P 1", 10},
      {"ADD HL,DE", {0x19}, "7 P 1", 11},
      {"ADD IX,SP", {0xDD, 0x39}, "7 P 1", 15},
      {"ADC HL,BC", {0xED, 0x4A}, "7 P 1", 15},
      {"SBC HL,SP", {0xED, 0x72}, "7 P 1", 15},
      {"DAA", {0x27}, "P 1", 4},
      {"CCF", {0x3F}, "P 1", 4},
      {"NEG", {0xED, 0x44}, "P 1", 8},
      {"NEG mirror", {0xED, 0x7C}, "P 1", 8},
  });
}

TEST(Timing, LoadsAndExchanges) {
  // A write that ends the instruction appears after the poll, as in LD (HL),B: 3 P 1 wr 4000; 5000
  // is DE, 0110 BC and 8000 SP.
  check_rows({
      {"LD B,C", {0x41}, "P 1", 4},
      {"LD B,B", {0x40}, "P 1", 4},
      {"LD B,IXh", {0xDD, 0x44}, "1 P 1", 9},
      {"LD IXh,IXl", {0xDD, 0x65}, "1 P 1", 9},
      {"LD B,n", {0x06, 0x12}, "3 rd 0001 P 1", 7},
      {"LD IYl,n", {0xFD, 0x2E, 0x12}, "1 P rd 0002 1", 9},
      {"LD B,(HL)", {0x46}, "3 rd 4000 P 1", 7},
      {"LD (HL),B", {0x70}, "3 P 1 wr 4000", 7},
      {"LD (HL),n", {0x36, 0x12}, "3 rd 0001 3 P 1 wr 4000", 10},
      {"LD H,(IX+5)", {0xDD, 0x66, 0x05}, "3 rd 0002 8 rd 6005 P 1", 19},
      {"LD (IY+5),B", {0xFD, 0x70, 0x05}, "3 rd 0002 8 P 1 wr 7005", 19},
      {"LD (IX+5),n", {0xDD, 0x36, 0x05, 0x12}, "3 rd 0002 3 rd 0003 5 P 1 wr 6005", 19},
      {"LD A,(BC)", {0x0A}, "3 rd 0110 P 1", 7},
      {"LD (DE),A", {0x12}, "3 P 1 wr 5000", 7},
      {"LD A,(nn)", {0x3A, 0x34, 0x12}, "3 rd 0001 3 rd 0002 3 rd 1234 P 1", 13},
      {"LD (nn),A", {0x32, 0x34, 0x12}, "3 rd 0001 3 rd 0002 3 P 1 wr 1234", 13},
      {"LD BC,nn", {0x01, 0x34, 0x12}, "3 rd 0001 3 rd 0002 P 1", 10},
      {"LD IX,nn", {0xDD, 0x21, 0x34, 0x12}, "3 rd 0002 3 rd 0003 P 1", 14},
      {"LD HL,(nn)", {0x2A, 0x34, 0x12}, "3 rd 0001 3 rd 0002 3 rd 1234 3 rd 1235 P 1", 16},
      {"LD HL,(nn) ED", {0xED, 0x6B, 0x34, 0x12}, "3 rd 0002 3 rd 0003 3 rd 1234 3 rd 1235 P 1", 20},
      {"LD SP,(nn)", {0xED, 0x7B, 0x34, 0x12}, "3 rd 0002 3 rd 0003 3 rd 1234 3 rd 1235 P 1", 20},
      {"LD (nn),HL", {0x22, 0x34, 0x12}, "3 rd 0001 3 rd 0002 4 wr 1234 2 P 1 wr 1235", 16},
      {"LD (nn),IY", {0xFD, 0x22, 0x34, 0x12}, "3 rd 0002 3 rd 0003 4 wr 1234 2 P 1 wr 1235", 20},
      {"LD (nn),BC", {0xED, 0x43, 0x34, 0x12}, "3 rd 0002 3 rd 0003 4 wr 1234 2 P 1 wr 1235", 20},
      {"LD SP,HL", {0xF9}, "2 P 1", 6},
      {"LD SP,IX", {0xDD, 0xF9}, "2 P 1", 10},
      {"LD A,I", {0xED, 0x57}, "1 P 1", 9},
      {"LD R,A", {0xED, 0x4F}, "1 P 1", 9},
      {"EX DE,HL", {0xEB}, "P 1", 4},
      {"EX AF,AF'", {0x08}, "P 1", 4},
      {"EXX", {0xD9}, "P 1", 4},
      {"EX (SP),HL", {0xE3}, "3 rd 8000 4 rd 8001 4 wr 8000 4 P 1 wr 8001", 19},
      {"EX (SP),IX", {0xDD, 0xE3}, "3 rd 8000 4 rd 8001 4 wr 8000 4 P 1 wr 8001", 23},
  });
}

TEST(Timing, JumpsCallsAndStack) {
  // DJNZ taken uses B = 2, which becomes 1 so the branch is taken, while the default B = 1 reaches
  // 0 and falls through; pushes write 7FFF then 7FFE below SP 0x8000.
  check_rows({
      {"JP nn", {0xC3, 0x34, 0x12}, "3 rd 0001 3 rd 0002 P 1", 10},
      {"JP NZ not met", {0xC2, 0x34, 0x12}, "3 rd 0001 3 rd 0002 P 1", 10, Z},
      {"JP (HL)", {0xE9}, "P 1", 4},
      {"JP (IY)", {0xFD, 0xE9}, "P 1", 8},
      {"JR d", {0x18, 0x05}, "3 rd 0001 5 P 1", 12},
      {"JR NZ met", {0x20, 0x05}, "3 rd 0001 5 P 1", 12},
      {"JR NZ not met", {0x20, 0x05}, "3 rd 0001 P 1", 7, Z},
      {"JR C not met", {0x38, 0x05}, "3 rd 0001 P 1", 7},
      {"DJNZ taken", {0x10, 0x05}, "4 rd 0001 5 P 1", 13, 0, 0x0210},
      {"DJNZ falls through", {0x10, 0x05}, "4 rd 0001 P 1", 8},
      {"CALL nn", {0xCD, 0x34, 0x12}, "3 rd 0001 3 rd 0002 5 wr 7FFF 2 P 1 wr 7FFE", 17},
      {"CALL Z met", {0xCC, 0x34, 0x12}, "3 rd 0001 3 rd 0002 5 wr 7FFF 2 P 1 wr 7FFE", 17, Z},
      {"CALL Z not met", {0xCC, 0x34, 0x12}, "3 rd 0001 3 rd 0002 P 1", 10},
      {"RET", {0xC9}, "3 rd 8000 3 rd 8001 P 1", 10},
      {"RET Z met", {0xC8}, "4 rd 8000 3 rd 8001 P 1", 11, Z},
      {"RET NZ not met", {0xC0}, "1 P 1", 5, Z},
      {"RETN", {0xED, 0x45}, "3 rd 8000 3 rd 8001 P 1", 14},
      {"RETI", {0xED, 0x4D}, "3 rd 8000 3 rd 8001 P 1", 14},
      {"RST 38h", {0xFF}, "5 wr 7FFF 2 P 1 wr 7FFE", 11},
      {"PUSH AF", {0xF5}, "5 wr 7FFF 2 P 1 wr 7FFE", 11},
      {"PUSH IX", {0xDD, 0xE5}, "5 wr 7FFF 2 P 1 wr 7FFE", 15},
      {"POP BC", {0xC1}, "3 rd 8000 3 rd 8001 P 1", 10},
      {"POP IY", {0xFD, 0xE1}, "3 rd 8000 3 rd 8001 P 1", 14},
      {"DI", {0xF3}, "P 1", 4},
      {"EI", {0xFB}, "P 1", 4},
      {"NOP", {0x00}, "P 1", 4},
      {"IM 2", {0xED, 0x5E}, "P 1", 8},
      {"IM 0 mirror", {0xED, 0x6E}, "P 1", 8},
  });
}

TEST(Timing, PrefixFallBack) {
  // DD 00 costs 8, the plain 4 plus 4 for the prefix fetch; DD ED 44 is 2 + 4 + 1 + 3 + 1 + 1 = 12
  // over three fetches.
  check_rows({
      {"DD 00 runs NOP", {0xDD, 0x00}, "P 1", 8},
      {"FD EB runs EX DE,HL", {0xFD, 0xEB}, "P 1", 8},
      {"DD FD 21 loads IY", {0xDD, 0xFD, 0x21, 0x34, 0x12}, "3 rd 0002 4 rd 0003 3 rd 0004 P 1", 18},
      {"DD ED 44 runs NEG", {0xDD, 0xED, 0x44}, "3 rd 0002 1 P 1", 12},
      {"undefined ED 00", {0xED, 0x00}, "P 1", 8},
      {"undefined ED 77", {0xED, 0x77}, "P 1", 8},
  });
}

TEST(Timing, RotatesAndBits) {
  // A read-modify-write on (HL) spends 4 after its read and writes after the poll; BIT has no
  // write, so SET 0,(HL) is 15 against BIT 0,(HL) 12.
  check_rows({
      {"RLCA", {0x07}, "P 1", 4},
      {"RR C", {0xCB, 0x19}, "P 1", 8},
      {"SLL (HL)", {0xCB, 0x36}, "4 rd 4000 3 P 1 wr 4000", 15},
      {"BIT 7,H", {0xCB, 0x7C}, "P 1", 8},
      {"BIT 0,(HL)", {0xCB, 0x46}, "4 rd 4000 P 1", 12},
      {"RES 3,A", {0xCB, 0x9F}, "P 1", 8},
      {"SET 0,(HL)", {0xCB, 0xC6}, "4 rd 4000 3 P 1 wr 4000", 15},
      {"RRD", {0xED, 0x67}, "3 rd 4000 7 P 1 wr 4000", 18},
      {"RLD", {0xED, 0x6F}, "3 rd 4000 7 P 1 wr 4000", 18},
  });
}

TEST(Timing, IndexedBits) {
  // DD CB reads the displacement at 0002 before the last opcode at 0003; RLC (IX+5) is 2 + 4 + 1 +
  // 5 + 3 + 4 + 3 + 1 = 23, and 6FFF is IY-1.
  check_rows({
      {"RLC (IX+5)", {0xDD, 0xCB, 0x05, 0x06}, "5 rd 0002 3 rd 0003 4 rd 6005 3 P 1 wr 6005", 23},
      {"SET 2,(IY-1),B", {0xFD, 0xCB, 0xFF, 0xD0}, "5 rd 0002 3 rd 0003 4 rd 6FFF 3 P 1 wr 6FFF", 23},
      {"BIT 0,(IX+5)", {0xDD, 0xCB, 0x05, 0x46}, "5 rd 0002 3 rd 0003 4 rd 6005 P 1", 20},
      {"BIT 7,(IY+0) t=1", {0xFD, 0xCB, 0x00, 0x79}, "5 rd 0002 3 rd 0003 4 rd 7000 P 1", 20},
  });
}

TEST(Timing, BlockAndPorts) {
  // The default BC 0x0110 stays non-zero after one step, so the repeating rows add 5 cycles (21
  // against 16), while BC = 0x0001 or B = 1 ends them; C = 0x10 is the port in the in and out
  // entries.
  check_rows({
      {"LDI", {0xED, 0xA0}, "3 rd 4000 4 wr 5000 1 P 1", 16},
      {"LDIR repeating", {0xED, 0xB0}, "3 rd 4000 4 wr 5000 6 P 1", 21},
      {"LDDR ending", {0xED, 0xB8}, "3 rd 4000 4 wr 5000 1 P 1", 16, 0, 0x0001},
      {"CPD", {0xED, 0xA9}, "3 rd 4000 5 P 1", 16},
      {"CPIR repeating", {0xED, 0xB1}, "3 rd 4000 10 P 1", 21},
      {"CPIR ending on BC", {0xED, 0xB1}, "3 rd 4000 5 P 1", 16, 0, 0x0001},
      {"INI", {0xED, 0xA2}, "4 in 10 4 P 1 wr 4000", 16},
      {"INIR repeating", {0xED, 0xB2}, "4 in 10 5 wr 4000 4 P 1", 21, 0, 0x0210},
      {"INDR ending", {0xED, 0xBA}, "4 in 10 4 P 1 wr 4000", 16},
      {"OUTI", {0xED, 0xA3}, "4 rd 4000 4 P 1 out 10", 16},
      {"OTIR repeating", {0xED, 0xB3}, "4 rd 4000 5 out 10 4 P 1", 21, 0, 0x0210},
      {"OTDR ending", {0xED, 0xBB}, "4 rd 4000 4 P 1 out 10", 16},
      {"IN B,(C)", {0xED, 0x40}, "4 in 10 P 1", 12},
      {"IN F,(C)", {0xED, 0x70}, "4 in 10 P 1", 12},
      {"OUT (C),B", {0xED, 0x41}, "4 P 1 out 10", 12},
      {"OUT (C),0", {0xED, 0x71}, "4 P 1 out 10", 12},
      {"IN A,(n)", {0xDB, 0x20}, "3 rd 0001 4 in 20 P 1", 11},
      {"OUT (n),A", {0xD3, 0x20}, "3 rd 0001 4 P 1 out 20", 11},
  });
}

}  // namespace
