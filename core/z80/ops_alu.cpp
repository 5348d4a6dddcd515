// Accumulator operations, increments and decrements, 16-bit arithmetic, DAA,
// CPL, NEG, SCF and CCF.
#include "core/z80/core_z80.h"
#include "core/z80/table_builder.h"

using flag_table::sz_xy;
using flag_table::szp_xy;

// Adds with carry in and takes every flag from the 9-bit sum. H is bit 4 of x^v^res, the carry
// into that bit. V is set when both inputs differ in sign from the result, shifted from bit 7 to
// bit 2. C is bit 8. Example: 0x7F+0x01 gives 0x80 with S, H and V set, so F = 0x94.
uint8_t Core_z80::add8(uint8_t x, uint8_t v, uint8_t carry) {
  const unsigned res = unsigned(x) + v + carry;
  f() = uint8_t(sz_xy[res & 0xFF] | ((x ^ v ^ res) & Flag::H) | (((x ^ res) & (v ^ res) & 0x80) >> 5) |
                (res >> 8));
  return uint8_t(res);
}

// Subtracts through unsigned wraparound, so a borrow leaves bit 8 and above set, and (res >> 8) &
// C reads it. V is set when the operands differ in sign and the result's sign differs from x.
// Example: 0x00-0x01 gives 0xFF and F = 0xBB.
uint8_t Core_z80::sub8(uint8_t x, uint8_t v, uint8_t carry) {
  const unsigned res = unsigned(x) - v - carry;
  f() = uint8_t(sz_xy[res & 0xFF] | ((x ^ v ^ res) & Flag::H) | (((x ^ v) & (x ^ res) & 0x80) >> 5) |
                Flag::N | ((res >> 8) & Flag::C));
  return uint8_t(res);
}

// Applies the 8-bit rules one byte higher. S, X and Y come from the result's high byte, H from the
// carry into bit 12, V from bit 15 shifted down 13 to bit 2, and C from bit 16. Z tests all
// sixteen bits.
void Core_z80::adc16(uint16_t v) {
  const unsigned hl = regs.hl;
  const unsigned res = hl + v + (f() & Flag::C);
  f() = uint8_t(((res >> 8) & (Flag::S | Flag::XY)) | ((res & 0xFFFF) ? 0 : Flag::Z) |
                (((hl ^ v ^ res) >> 8) & Flag::H) | (((hl ^ res) & (v ^ res) & 0x8000) >> 13) |
                ((res >> 16) & Flag::C));
  regs.hl = uint16_t(res);
}

// Works as the borrowing twin of adc16. Example: HL=0x1000, v=0x0001 and C clear give 0x0FFF with
// N and H set, since x^v^res = 0x1FFE has bit 12 set; C stays clear.
void Core_z80::sbc16(uint16_t v) {
  const unsigned hl = regs.hl;
  const unsigned res = hl - v - (f() & Flag::C);
  f() = uint8_t(((res >> 8) & (Flag::S | Flag::XY)) | ((res & 0xFFFF) ? 0 : Flag::Z) |
                (((hl ^ v ^ res) >> 8) & Flag::H) | (((hl ^ v) & (hl ^ res) & 0x8000) >> 13) | Flag::N |
                ((res >> 16) & Flag::C));
  regs.hl = uint16_t(res);
}

// Applies one of the eight operations to A. The logical ones take S, Z, P/V, X and Y from the
// parity table and clear N and C; only AND sets H.
template <Core_z80::AluOp op>
void Core_z80::alu(uint8_t v) {
  uint8_t& acc = a();
  if constexpr (op == AluOp::Add) acc = add8(acc, v);
  else if constexpr (op == AluOp::Adc) acc = adc8(acc, v);
  else if constexpr (op == AluOp::Sub) acc = sub8(acc, v);
  else if constexpr (op == AluOp::Sbc) acc = sbc8(acc, v);
  else if constexpr (op == AluOp::And) acc &= v, f() = szp_xy[acc] | Flag::H;
  else if constexpr (op == AluOp::Xor) acc ^= v, f() = szp_xy[acc];
  else if constexpr (op == AluOp::Or) acc |= v, f() = szp_xy[acc];
  else {
    // CP takes X and Y from the operand, not from the difference.
    sub8(acc, v);
    f() = uint8_t((f() & ~Flag::XY) | (v & Flag::XY));
  }
}

uint8_t Core_z80::inc8(uint8_t v) {
  const uint8_t res = uint8_t(v + 1);
  // C is kept. H marks a carry out of the low nibble, as from 0x0F to 0x10, and V marks 0x7F
  // turning into 0x80.
  f() = uint8_t((f() & Flag::C) | sz_xy[res] | ((v & 0x0F) == 0x0F ? Flag::H : 0) | (v == 0x7F ? Flag::V : 0));
  return res;
}

uint8_t Core_z80::dec8(uint8_t v) {
  const uint8_t res = uint8_t(v - 1);
  f() = uint8_t((f() & Flag::C) | sz_xy[res] | Flag::N | ((v & 0x0F) == 0 ? Flag::H : 0) |
                (v == 0x80 ? Flag::V : 0));
  return res;
}

// The lines are sampled before the last clock, and A changes after it. An operand for which
// is_index_half holds costs one clock more.
template <Core_z80::AluOp op, Core_z80::Reg8 x>
void Core_z80::op_alu_r() {
  if constexpr (is_index_half(x)) spend(1);
  poll_interrupt_lines();
  spend(1);
  alu<op>(reg8<x>());
}

template <Core_z80::AluOp op>
void Core_z80::op_alu_n() {
  op_data = fetch_operand(4, true);
  alu<op>(op_data);
}

template <Core_z80::AluOp op>
void Core_z80::op_alu_ihl() {
  displacement = 0;
  op_data = read_cycle(regs.hl, 4, true);
  alu<op>(op_data);
}

// After the prefixed opcode it takes 3 clocks, reads the d byte at PC untimed, takes 5 more, then
// does a four-clock read of the indexed address: twelve clocks in all.
template <Core_z80::AluOp op, Core_z80::Index x>
void Core_z80::op_alu_idx() {
  spend(3);
  const uint16_t address = index_address<x>();
  spend(5);  // no clock call passes more than 7
  op_data = read_cycle(address, 4, true);
  alu<op>(op_data);
}

template <Core_z80::Reg8 x>
void Core_z80::op_inc_r() {
  displacement = 0;
  if constexpr (is_index_half(x)) spend(1);
  poll_interrupt_lines();
  spend(1);
  reg8<x>() = inc8(reg8<x>());
}

template <Core_z80::Reg8 x>
void Core_z80::op_dec_r() {
  displacement = 0;
  if constexpr (is_index_half(x)) spend(1);
  poll_interrupt_lines();
  spend(1);
  reg8<x>() = dec8(reg8<x>());
}

void Core_z80::op_inc_ihl() {
  displacement = 0;
  spend(4);
  op_data = inc8(read(regs.hl));
  write_cycle(regs.hl, op_data, 4, true);
}

void Core_z80::op_dec_ihl() {
  displacement = 0;
  spend(4);
  op_data = dec8(read(regs.hl));
  write_cycle(regs.hl, op_data, 4, true);
}

template <Core_z80::Index x>
void Core_z80::op_inc_idx() {
  // Sixteen clocks: 3, the d read, 5, the untimed read and change, 7, then the sampled last clock,
  // with the store after it.
  spend(3);
  const uint16_t address = index_address<x>();
  spend(5);
  op_data = inc8(read(address));
  spend(7);
  poll_interrupt_lines();
  spend(1);
  mem_write(address, op_data);
}

template <Core_z80::Index x>
void Core_z80::op_dec_idx() {
  spend(3);
  const uint16_t address = index_address<x>();
  spend(5);
  op_data = dec8(read(address));
  spend(7);
  poll_interrupt_lines();
  spend(1);
  mem_write(address, op_data);
}

template <Core_z80::Reg16 x>
void Core_z80::op_inc_rr() {
  spend(2);
  poll_interrupt_lines();
  spend(1);
  ++reg16<x>();
}

template <Core_z80::Reg16 x>
void Core_z80::op_dec_rr() {
  spend(2);
  poll_interrupt_lines();
  spend(1);
  --reg16<x>();
}

template <Core_z80::Reg16 d, Core_z80::Reg16 s>
void Core_z80::op_add_hl_rr() {
  spend(7);
  poll_interrupt_lines();
  spend(1);
  const unsigned x = reg16<d>();
  const unsigned v = reg16<s>();
  const unsigned res = x + v;
  // S, Z and V are kept. H is the carry into bit 12, X and Y come from the result's high byte, and
  // C is bit 16. Example: 0x0FFF+0x0001 gives 0x1000 with H set and C clear.
  f() = uint8_t((f() & (Flag::S | Flag::Z | Flag::V)) | (((x ^ v ^ res) >> 8) & Flag::H) |
                ((res >> 8) & Flag::XY) | (res >> 16));
  reg16<d>() = uint16_t(res);
}

template <Core_z80::AluOp op, Core_z80::Reg16 x>
void Core_z80::op_adc_sbc_hl_rr() {
  spend(7);
  poll_interrupt_lines();
  spend(1);
  if constexpr (op == AluOp::Adc) adc16(reg16<x>());
  else sbc16(reg16<x>());
}

void Core_z80::op_daa() {
  poll_interrupt_lines();
  spend(1);
  const uint8_t old = a();
  uint8_t correction = 0;
  uint8_t carry = f() & Flag::C;
  // The high correction 0x60 applies when C is already set or A exceeds 0x99, and it sets C. The
  // low correction 0x06 applies when H is set or the low digit exceeds 9. Example: after ADD of
  // 0x15 and 0x27, A=0x3C has low digit 12, so 0x06 is added to give 0x42.
  if (carry || old > 0x99) {
    correction = 0x60;
    carry = Flag::C;
  }
  if ((f() & Flag::H) || (old & 0x0F) > 9) correction |= 0x06;
  // N picks the direction: after a subtraction the correction is taken away.
  const uint8_t res = uint8_t((f() & Flag::N) ? old - correction : old + correction);
  a() = res;
  // H is the bit-4 change between old and new A. 0x3C to 0x42 flips it, so H is set; N passes
  // through unchanged.
  f() = uint8_t(szp_xy[res] | ((old ^ res) & Flag::H) | (f() & Flag::N) | carry);
}

void Core_z80::op_cpl() {
  poll_interrupt_lines();
  spend(1);
  a() = uint8_t(~a());
  f() = uint8_t((f() & (Flag::S | Flag::Z | Flag::V | Flag::C)) | Flag::H | Flag::N | (a() & Flag::XY));
}

void Core_z80::op_scf() {
  poll_interrupt_lines();
  spend(1);
  f() = uint8_t((f() & (Flag::S | Flag::Z | Flag::V)) | Flag::C | (a() & Flag::XY));
}

void Core_z80::op_ccf() {
  poll_interrupt_lines();
  spend(1);
  const uint8_t carry = f() & Flag::C;
  // The old carry moves into H, shifted from bit 0 to bit 4, and C is inverted.
  f() = uint8_t((f() & (Flag::S | Flag::Z | Flag::V)) | (carry << 4) | (carry ^ Flag::C) | (a() & Flag::XY));
}

void Core_z80::op_neg() {
  poll_interrupt_lines();
  spend(1);
  a() = sub8(0, a());
}

void Core_z80::build_alu_keys() {
  auto& t = opcode_table;
  static_for<8>([&]<int op>() {
    constexpr AluOp o = AluOp(op);
    static_for<8>([&]<int src>() {
      // Keys 0x80 to 0xBF hold the operation in bits 3-5 and the source field in bits 0-2, so op 2
      // with field 0 is 0x90. Field 6 is skipped because 0x86 | op << 3 is the (HL) form.
      if constexpr (src != 6) t[0x80 | op << 3 | src] = &Core_z80::op_alu_r<o, field_reg<src>()>;
    });
    t[0xDD80 | op << 3 | 4] = &Core_z80::op_alu_r<o, Reg8::IXh>;
    t[0xDD80 | op << 3 | 5] = &Core_z80::op_alu_r<o, Reg8::IXl>;
    t[0xFD80 | op << 3 | 4] = &Core_z80::op_alu_r<o, Reg8::IYh>;
    t[0xFD80 | op << 3 | 5] = &Core_z80::op_alu_r<o, Reg8::IYl>;
    t[0xC6 | op << 3] = &Core_z80::op_alu_n<o>;
    t[0x86 | op << 3] = &Core_z80::op_alu_ihl<o>;
    t[0xDD86 | op << 3] = &Core_z80::op_alu_idx<o, Index::IX>;
    t[0xFD86 | op << 3] = &Core_z80::op_alu_idx<o, Index::IY>;
  });
  static_for<8>([&]<int dst>() {
    if constexpr (dst != 6) {
      t[0x04 | dst << 3] = &Core_z80::op_inc_r<field_reg<dst>()>;
      t[0x05 | dst << 3] = &Core_z80::op_dec_r<field_reg<dst>()>;
    }
  });
  t[0xDD24] = &Core_z80::op_inc_r<Reg8::IXh>;
  t[0xDD2C] = &Core_z80::op_inc_r<Reg8::IXl>;
  t[0xFD24] = &Core_z80::op_inc_r<Reg8::IYh>;
  t[0xFD2C] = &Core_z80::op_inc_r<Reg8::IYl>;
  t[0xDD25] = &Core_z80::op_dec_r<Reg8::IXh>;
  t[0xDD2D] = &Core_z80::op_dec_r<Reg8::IXl>;
  t[0xFD25] = &Core_z80::op_dec_r<Reg8::IYh>;
  t[0xFD2D] = &Core_z80::op_dec_r<Reg8::IYl>;
  t[0x34] = &Core_z80::op_inc_ihl;
  t[0x35] = &Core_z80::op_dec_ihl;
  t[0xDD34] = &Core_z80::op_inc_idx<Index::IX>;
  t[0xFD34] = &Core_z80::op_inc_idx<Index::IY>;
  t[0xDD35] = &Core_z80::op_dec_idx<Index::IX>;
  t[0xFD35] = &Core_z80::op_dec_idx<Index::IY>;
  static_for<4>([&]<int p>() {
    t[0x03 | p << 4] = &Core_z80::op_inc_rr<pair_reg<p>()>;
    t[0x0B | p << 4] = &Core_z80::op_dec_rr<pair_reg<p>()>;
    t[0x09 | p << 4] = &Core_z80::op_add_hl_rr<Reg16::HL, pair_reg<p>()>;
    t[0xDD09 | p << 4] = &Core_z80::op_add_hl_rr<Reg16::IX, pair_reg<p, 0xDD>()>;
    t[0xFD09 | p << 4] = &Core_z80::op_add_hl_rr<Reg16::IY, pair_reg<p, 0xFD>()>;
    t[0xED42 | p << 4] = &Core_z80::op_adc_sbc_hl_rr<AluOp::Sbc, pair_reg<p>()>;
    t[0xED4A | p << 4] = &Core_z80::op_adc_sbc_hl_rr<AluOp::Adc, pair_reg<p>()>;
    // For every p, both 0xED44 | p << 4 and 0xED4C | p << 4 map to the same NEG, eight keys in
    // all.
    t[0xED44 | p << 4] = &Core_z80::op_neg;
    t[0xED4C | p << 4] = &Core_z80::op_neg;
  });
  t[0xDD23] = &Core_z80::op_inc_rr<Reg16::IX>;
  t[0xFD23] = &Core_z80::op_inc_rr<Reg16::IY>;
  t[0xDD2B] = &Core_z80::op_dec_rr<Reg16::IX>;
  t[0xFD2B] = &Core_z80::op_dec_rr<Reg16::IY>;
  t[0x27] = &Core_z80::op_daa;
  t[0x2F] = &Core_z80::op_cpl;
  t[0x37] = &Core_z80::op_scf;
  t[0x3F] = &Core_z80::op_ccf;
}
