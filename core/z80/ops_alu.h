// Accumulator operations, increments and decrements, 16-bit arithmetic, DAA,
// CPL, NEG, SCF and CCF.
#pragma once

#include "core/z80/core_z80.h"
#include "core/z80/table_builder.h"

using flag_table::sz_xy;
using flag_table::szp_xy;

// Example: 0xFF+0x01 gives 0x00 with Z, H and C set and V clear, so F = 0x51.
inline uint8_t Z80State::add8(uint8_t x, uint8_t v, uint8_t carry) {
  const unsigned res = unsigned(x) + v + carry;
  f() = uint8_t(sz_xy[res & 0xFF] | ((x ^ v ^ res) & Flag::H) | (((x ^ res) & (v ^ res) & 0x80) >> 5) | (res >> 8));
  return uint8_t(res);
}

// Example: with carry set, 0x10-0x0F-1 gives 0x00 with Z, N and H set (H from the borrow out of
// bit 4) and C clear, so F = 0x52.
inline uint8_t Z80State::sub8(uint8_t x, uint8_t v, uint8_t carry) {
  const unsigned res = unsigned(x) - v - carry;
  f() = uint8_t(sz_xy[res & 0xFF] | ((x ^ v ^ res) & Flag::H) | (((x ^ v) & (x ^ res) & 0x80) >> 5) | Flag::N |
                ((res >> 8) & Flag::C));
  return uint8_t(res);
}

// V compares bit 15 of the inputs with the result. Example: 0x7FFF+0x0001 gives 0x8000 with S, H
// and V set.
inline void Z80State::adc16(uint16_t v) {
  const unsigned hl = regs.hl;
  const unsigned res = hl + v + (f() & Flag::C);
  f() =
      uint8_t(((res >> 8) & (Flag::S | Flag::XY)) | ((res & 0xFFFF) ? 0 : Flag::Z) | (((hl ^ v ^ res) >> 8) & Flag::H) |
              (((hl ^ res) & (v ^ res) & 0x8000) >> 13) | ((res >> 16) & Flag::C));
  regs.hl = uint16_t(res);
}

// C is the borrow, read from bit 16 of the wrapped unsigned difference, so 0x0000-0x0001 gives
// 0xFFFF with C set.
inline void Z80State::sbc16(uint16_t v) {
  const unsigned hl = regs.hl;
  const unsigned res = hl - v - (f() & Flag::C);
  f() =
      uint8_t(((res >> 8) & (Flag::S | Flag::XY)) | ((res & 0xFFFF) ? 0 : Flag::Z) | (((hl ^ v ^ res) >> 8) & Flag::H) |
              (((hl ^ v) & (hl ^ res) & 0x8000) >> 13) | Flag::N | ((res >> 16) & Flag::C));
  regs.hl = uint16_t(res);
}

template <Z80State::AluOp op>
void Z80State::alu(uint8_t v) {
  uint8_t& acc = a();
  if constexpr (op == AluOp::Add)
    acc = add8(acc, v);
  else if constexpr (op == AluOp::Adc)
    acc = adc8(acc, v);
  else if constexpr (op == AluOp::Sub)
    acc = sub8(acc, v);
  else if constexpr (op == AluOp::Sbc)
    acc = sbc8(acc, v);
  else if constexpr (op == AluOp::And)
    acc &= v, f() = szp_xy[acc] | Flag::H;
  else if constexpr (op == AluOp::Xor)
    acc ^= v, f() = szp_xy[acc];
  else if constexpr (op == AluOp::Or)
    acc |= v, f() = szp_xy[acc];
  else {
    // CP takes X and Y from the operand, not from the difference.
    sub8(acc, v);
    f() = uint8_t((f() & ~Flag::XY) | (v & Flag::XY));
  }
}

// The half carry is the carry into (or the borrow from) bit 4 either way.
template <int dir>
uint8_t Z80State::inc_dec8(uint8_t v) {
  const uint8_t res = uint8_t(v + dir);
  // V is set for INC only when the result is 0x80 (from 0x7F), and for DEC only when it is 0x7F
  // (from 0x80). C is left as it was.
  const uint8_t overflow = res == (dir > 0 ? 0x80 : 0x7F) ? Flag::V : 0;
  f() = uint8_t((f() & Flag::C) | sz_xy[res] | (dir > 0 ? 0 : Flag::N) | ((v ^ res) & Flag::H) | overflow);
  return res;
}

template <class Host>
template <Z80State::AluOp op, Z80State::Reg8 x>
void Z80Engine<Host>::op_alu_r() {
  // An operand for which is_index_half holds costs one extra clock before the sampled one; plain
  // registers take only that one clock.
  if constexpr (is_index_half(x)) spend(1);
  alu<op>(reg8<x>());
  sampling_cycle();
}

template <class Host>
template <Z80State::AluOp op>
void Z80Engine<Host>::op_alu_n() {
  // op_data keeps the immediate byte as well as handing it to alu; four clocks in all.
  fetch_operand(4, true, [this](uint8_t v) { alu<op>(op_data = v); });
}

template <class Host>
template <Z80State::AluOp op>
void Z80Engine<Host>::op_alu_ihl() {
  displacement = 0;
  read_cycle(regs.hl, 4, true, [this](uint8_t v) { alu<op>(op_data = v); });
}

template <class Host>
template <Z80State::AluOp op, Z80State::Index x>
void Z80Engine<Host>::op_alu_idx() {
  // Twelve clocks after the prefixed fetch: 3, the d byte read untimed, 5, then the four-clock
  // read of the indexed address.
  spend(3);
  const uint16_t address = index_address<x>();
  spend(5);  // no clock call passes more than 7
  read_cycle(address, 4, true, [this](uint8_t v) { alu<op>(op_data = v); });
}

template <class Host>
template <int dir, Z80State::Reg8 x>
void Z80Engine<Host>::op_inc_dec_r() {
  displacement = 0;
  if constexpr (is_index_half(x)) spend(1);
  reg8<x>() = inc_dec8<dir>(reg8<x>());
  sampling_cycle();
}

template <class Host>
template <int dir>
void Z80Engine<Host>::op_inc_dec_ihl() {
  displacement = 0;
  // Four clocks pass before the untimed read. write_cycle then adds three clocks and the sampled
  // clock before it stores, so memory changes only after all eight.
  spend(4);
  op_data = inc_dec8<dir>(read(regs.hl));
  write_cycle(regs.hl, op_data, 4, true);
}

template <class Host>
template <int dir, Z80State::Index x>
void Z80Engine<Host>::op_inc_dec_idx() {
  spend(3);
  const uint16_t address = index_address<x>();
  spend(5);
  op_data = inc_dec8<dir>(read(address));
  // The store follows the sampled clock, giving 3 + 5 + 7 + 1 = 16 clocks, with the read after the
  // first eight.
  spend(7);
  sampling_cycle();
  write(address, op_data);
}

template <class Host>
template <int dir, Z80State::Reg16 x>
void Z80Engine<Host>::op_inc_dec_rr() {
  spend(2);
  // Wraps within sixteen bits, so 0xFFFF+1 gives 0 and 0-1 gives 0xFFFF. No flag changes.
  reg16<x>() = uint16_t(reg16<x>() + dir);
  sampling_cycle();
}

template <class Host>
template <Z80State::Reg16 d, Z80State::Reg16 s>
void Z80Engine<Host>::op_add_hl_rr() {
  spend(7);
  const unsigned x = reg16<d>();
  const unsigned v = reg16<s>();
  const unsigned res = x + v;
  // The sum is at most 0x1FFFE, so res >> 16 is 0 or 1. Example: 0xFFFF+0x0001 gives 0 with H and
  // C set, while Z keeps its old value.
  f() = uint8_t((f() & (Flag::S | Flag::Z | Flag::V)) | (((x ^ v ^ res) >> 8) & Flag::H) | ((res >> 8) & Flag::XY) |
                (res >> 16));
  reg16<d>() = uint16_t(res);
  sampling_cycle();
}

template <class Host>
template <Z80State::AluOp op, Z80State::Reg16 x>
void Z80Engine<Host>::op_adc_sbc_hl_rr() {
  spend(7);
  if constexpr (op == AluOp::Adc)
    adc16(reg16<x>());
  else
    sbc16(reg16<x>());
  sampling_cycle();
}

template <class Host>
void Z80Engine<Host>::op_daa() {
  const uint8_t old = a();
  uint8_t correction = 0;
  uint8_t carry = f() & Flag::C;
  // Example: A=0x9A after an addition with no flags set. It is above 0x99, so 0x60 is added and C
  // set; its low digit is 10, so 0x06 is added too. 0x9A+0x66 wraps to 0x00 with Z, H, P/V and C
  // set.
  if (carry || old > 0x99) {
    correction = 0x60;
    carry = Flag::C;
  }
  if ((f() & Flag::H) || (old & 0x0F) > 9) correction |= 0x06;
  const uint8_t res = uint8_t((f() & Flag::N) ? old - correction : old + correction);
  a() = res;
  f() = uint8_t(szp_xy[res] | ((old ^ res) & Flag::H) | (f() & Flag::N) | carry);
  sampling_cycle();
}

template <class Host>
void Z80Engine<Host>::op_cpl() {
  a() = uint8_t(~a());
  f() = uint8_t((f() & (Flag::S | Flag::Z | Flag::V | Flag::C)) | Flag::H | Flag::N | (a() & Flag::XY));
  sampling_cycle();
}

template <class Host>
void Z80Engine<Host>::op_scf() {
  f() = uint8_t((f() & (Flag::S | Flag::Z | Flag::V)) | Flag::C | (a() & Flag::XY));
  sampling_cycle();
}

template <class Host>
void Z80Engine<Host>::op_ccf() {
  const uint8_t carry = f() & Flag::C;
  // The old carry moves to H through the shift to bit 4, and C flips.
  f() = uint8_t((f() & (Flag::S | Flag::Z | Flag::V)) | (carry << 4) | (carry ^ Flag::C) | (a() & Flag::XY));
  sampling_cycle();
}

template <class Host>
void Z80Engine<Host>::op_neg() {
  // Negation is 0 - A through sub8, so NEG of 0x01 gives 0xFF with S, H, N and C among the flags.
  a() = sub8(0, a());
  sampling_cycle();
}

template <class Host>
void Z80Engine<Host>::build_alu_keys() {
  auto& t = opcode_table;
  static_for<8>([&]<int op>() {
    constexpr AluOp o = AluOp(op);
    static_for<8>([&]<int src>() {
      if constexpr (src != 6) t[0x80 | op << 3 | src] = &Z80Engine::op_alu_r<o, field_reg<src>()>;
    });
    t[0xC6 | op << 3] = &Z80Engine::op_alu_n<o>;
    t[0x86 | op << 3] = &Z80Engine::op_alu_ihl<o>;
  });
  static_for<8>([&]<int dst>() {
    if constexpr (dst != 6) {
      // INC keys are 0x04 | dst << 3 and DEC keys the next key up, so dst 7 gives 0x3C and 0x3D.
      t[0x04 | dst << 3] = &Z80Engine::op_inc_dec_r<+1, field_reg<dst>()>;
      t[0x05 | dst << 3] = &Z80Engine::op_inc_dec_r<-1, field_reg<dst>()>;
    }
  });
  t[0x34] = &Z80Engine::op_inc_dec_ihl<+1>;
  t[0x35] = &Z80Engine::op_inc_dec_ihl<-1>;
  static_for<4>([&]<int p>() {
    t[0x03 | p << 4] = &Z80Engine::op_inc_dec_rr<+1, pair_reg<p>()>;
    t[0x0B | p << 4] = &Z80Engine::op_inc_dec_rr<-1, pair_reg<p>()>;
    t[0x09 | p << 4] = &Z80Engine::op_add_hl_rr<Reg16::HL, pair_reg<p>()>;
    t[0xED42 | p << 4] = &Z80Engine::op_adc_sbc_hl_rr<AluOp::Sbc, pair_reg<p>()>;
    t[0xED4A | p << 4] = &Z80Engine::op_adc_sbc_hl_rr<AluOp::Adc, pair_reg<p>()>;
    // Both forms for each p, eight keys from 0xED44 to 0xED7C, run NEG.
    t[0xED44 | p << 4] = &Z80Engine::op_neg;
    t[0xED4C | p << 4] = &Z80Engine::op_neg;
  });
  // For each index prefix the keys are k = prefix << 8 plus the opcode. Fields 4 and 5 take their
  // register from field_reg with the prefix, and field 6 becomes the indexed memory form.
  for_each_index([&]<int prefix, Index x>() {
    constexpr int k = prefix << 8;
    static_for<8>([&]<int op>() {
      constexpr AluOp o = AluOp(op);
      t[k | 0x84 | op << 3] = &Z80Engine::op_alu_r<o, field_reg<4, prefix>()>;
      t[k | 0x85 | op << 3] = &Z80Engine::op_alu_r<o, field_reg<5, prefix>()>;
      t[k | 0x86 | op << 3] = &Z80Engine::op_alu_idx<o, x>;
    });
    static_for<2>([&]<int half>() {
      constexpr int field = 4 + half;
      t[k | 0x04 | field << 3] = &Z80Engine::op_inc_dec_r<+1, field_reg<field, prefix>()>;
      t[k | 0x05 | field << 3] = &Z80Engine::op_inc_dec_r<-1, field_reg<field, prefix>()>;
    });
    t[k | 0x34] = &Z80Engine::op_inc_dec_idx<+1, x>;
    t[k | 0x35] = &Z80Engine::op_inc_dec_idx<-1, x>;
    t[k | 0x23] = &Z80Engine::op_inc_dec_rr<+1, pair_reg<2, prefix>()>;
    t[k | 0x2B] = &Z80Engine::op_inc_dec_rr<-1, pair_reg<2, prefix>()>;
    static_for<4>([&]<int p>() {
      t[k | 0x09 | p << 4] = &Z80Engine::op_add_hl_rr<pair_reg<2, prefix>(), pair_reg<p, prefix>()>;
    });
  });
  t[0x27] = &Z80Engine::op_daa;
  t[0x2F] = &Z80Engine::op_cpl;
  t[0x37] = &Z80Engine::op_scf;
  t[0x3F] = &Z80Engine::op_ccf;
}
