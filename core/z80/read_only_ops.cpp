#include "core/z80/read_only_ops.h"

namespace {

using Bank = Z80State::Bank;

constexpr ReadOnlyOp kNone{};
constexpr std::uint8_t kHlOperand = 6;  // the register field that names (HL)

ReadOnlyOp plain(std::uint8_t length) { return {length, 0, 0}; }
ReadOnlyOp reading(std::uint8_t length, std::uint16_t address, std::uint8_t bytes = 1) {
  return {length, bytes, address};
}
std::uint16_t word_at(const std::uint8_t* code) { return std::uint16_t(code[0] | code[1] << 8); }

// 0x00-0x3F: loads, 16-bit arithmetic, INC and DEC, the accumulator's
// rotates and flag operations, relative jumps.
ReadOnlyOp first_quarter(const Bank& regs, const std::uint8_t* code) {
  const std::uint8_t y = (code[0] >> 3) & 7;
  switch (code[0] & 7) {
    case 0:
      if (y == 0) return plain(1);        // NOP
      if (y >= 3) return plain(2);        // JR d, JR cc,d
      return kNone;                       // EX AF,AF' and DJNZ
    case 1: return plain(y & 1 ? 1 : 3);  // ADD HL,rr; LD rr,nn
    case 2:
      switch (y) {
        case 1: return reading(1, regs.bc);               // LD A,(BC)
        case 3: return reading(1, regs.de);               // LD A,(DE)
        case 5: return reading(3, word_at(code + 1), 2);  // LD HL,(nn)
        case 7: return reading(3, word_at(code + 1));     // LD A,(nn)
        default: return kNone;                            // the stores
      }
    case 3: return plain(1);  // INC rr, DEC rr
    case 4:
    case 5: return y == kHlOperand ? kNone : plain(1);  // INC r, DEC r
    case 6: return y == kHlOperand ? kNone : plain(2);  // LD r,n
    default: return plain(1);                           // RLCA, RRCA, RLA, RRA, DAA, CPL, SCF, CCF
  }
}

// 0xC0-0xFF without the prefixes: only the absolute jumps, the ALU on an
// immediate and EX DE,HL.
ReadOnlyOp last_quarter(const std::uint8_t* code) {
  const std::uint8_t op = code[0];
  if (op == 0xC3 || (op & 7) == 2) return plain(3);  // JP nn, JP cc,nn
  if ((op & 7) == 6) return plain(2);                // ALU A,n
  if (op == 0xEB) return plain(1);
  return kNone;
}

ReadOnlyOp bit_page(const Bank& regs, std::uint8_t op) {
  if ((op & 7) != kHlOperand) return plain(2);          // rotates, BIT, RES, SET on a register
  return (op >> 6) == 1 ? reading(2, regs.hl) : kNone;  // BIT b,(HL); the rest store
}

ReadOnlyOp index_page(std::uint16_t index, const std::uint8_t* code) {
  const std::uint8_t op = code[1];
  const auto indexed = [&](std::uint8_t length) {
    return reading(length, std::uint16_t(index + std::int8_t(code[2])));
  };
  switch (op) {
    case 0x21: return plain(4);                          // LD IX,nn
    case 0x2A: return reading(4, word_at(code + 2), 2);  // LD IX,(nn)
    case 0x09:
    case 0x19:
    case 0x29:
    case 0x39:  // ADD IX,rr
    case 0x23:
    case 0x2B: return plain(2);                                  // INC IX, DEC IX
    case 0xCB: return (code[3] >> 6) == 1 ? indexed(4) : kNone;  // BIT b,(IX+d)
    default: break;
  }
  if ((op & 7) != kHlOperand || op == 0x76) return kNone;
  const std::uint8_t quarter = op >> 6;
  return quarter == 1 || quarter == 2 ? indexed(3) : kNone;  // LD r,(IX+d); ALU A,(IX+d)
}

ReadOnlyOp extended_page(const std::uint8_t* code) {
  if ((code[1] & 0xCF) == 0x4B) return reading(4, word_at(code + 2), 2);  // LD rr,(nn)
  return kNone;
}

}  // namespace

ReadOnlyOp read_only_op(const Bank& regs, const std::uint8_t* code) {
  const std::uint8_t op = code[0];
  switch (op) {
    case 0xCB: return bit_page(regs, code[1]);
    case 0xDD: return index_page(regs.ix, code);
    case 0xFD: return index_page(regs.iy, code);
    case 0xED: return extended_page(code);
    default: break;
  }
  const std::uint8_t z = op & 7;
  switch (op >> 6) {
    case 0: return first_quarter(regs, code);
    case 1:
      if (((op >> 3) & 7) == kHlOperand) return kNone;  // LD (HL),r and HALT
      return z == kHlOperand ? reading(1, regs.hl) : plain(1);
    case 2: return z == kHlOperand ? reading(1, regs.hl) : plain(1);  // ALU A,r
    default: return last_quarter(code);
  }
}
