// Loads and exchanges. None changes a flag but LD A,I and LD A,R.
#include <utility>

#pragma once

#include "core/z80/core_z80.h"
#include "core/z80/table_builder.h"

using flag_table::sz_xy;

template <class Host>
template <Z80State::Reg8 d, Z80State::Reg8 s>
void Z80Engine<Host>::op_ld_r_r() {
  // The prefixed form that names an index half costs one extra cycle.
  if constexpr (is_index_half(d) || is_index_half(s)) spend(1);
  reg8<d>() = reg8<s>();
  sampling_cycle();
}

template <class Host>
template <Z80State::Reg8 x>
void Z80Engine<Host>::op_ld_r_n() {
  if constexpr (is_index_half(x)) {
    // Nine cycles, with the immediate read in the last one.
    spend(1);
    // Interrupt lines are polled before the immediate is read, since the read falls in the last
    // cycle.
    poll_interrupt_lines();
    reg8<x>() = op_data = read_pc();
    spend(1);
  } else {
    fetch_operand(4, true, [this](uint8_t v) { reg8<x>() = op_data = v; });
  }
}

template <class Host>
template <Z80State::Reg8 x>
void Z80Engine<Host>::op_ld_r_ihl() {
  // The loaded byte is also left in op_data, as in every load here that touches memory.
  read_cycle(regs.hl, 4, true, [this](uint8_t v) { reg8<x>() = op_data = v; });
}

template <class Host>
template <Z80State::Reg8 x>
void Z80Engine<Host>::op_ld_ihl_r() {
  op_data = reg8<x>();
  write_cycle(regs.hl, op_data, 4, true);
}

template <class Host>
void Z80Engine<Host>::op_ld_ihl_n() {
  spend(3);
  op_data = read_pc();
  write_cycle(regs.hl, op_data, 4, true);
}

template <class Host>
template <Z80State::Reg8 d, Z80State::Index x>
void Z80Engine<Host>::op_ld_r_idx() {
  spend(3);
  // The address is fixed by index_address after three cycles and before the five-cycle wait and
  // the read.
  const uint16_t address = index_address<x>();
  spend(5);  // no clock call passes more than 7
  read_cycle(address, 4, true, [this](uint8_t v) { reg8<d>() = op_data = v; });
}

template <class Host>
template <Z80State::Index x, Z80State::Reg8 s>
void Z80Engine<Host>::op_ld_idx_r() {
  spend(3);
  const uint16_t address = index_address<x>();
  op_data = reg8<s>();
  spend(5);  // no clock call passes more than 7
  write_cycle(address, op_data, 4, true);
}

template <class Host>
template <Z80State::Index x>
void Z80Engine<Host>::op_ld_idx_n() {
  spend(3);
  // The indexed address is formed first, then the immediate is read. The store comes only after
  // sampling_cycle.
  const uint16_t address = index_address<x>();
  spend(3);
  op_data = read_pc();
  spend(5);
  sampling_cycle();
  write(address, op_data);
}

template <class Host>
template <Z80State::Reg16 x>
void Z80Engine<Host>::op_ld_a_ind() {
  read_cycle(reg16<x>(), 4, true, [this](uint8_t v) { a() = op_data = v; });
}

template <class Host>
template <Z80State::Reg16 x>
void Z80Engine<Host>::op_ld_ind_a() {
  op_data = a();
  write_cycle(reg16<x>(), op_data, 4, true);
}

template <class Host>
void Z80Engine<Host>::op_ld_a_abs() {
  fetch_address();
  read_cycle(op_address, 4, true, [this](uint8_t v) { a() = op_data = v; });
}

template <class Host>
void Z80Engine<Host>::op_ld_abs_a() {
  fetch_address();
  op_data = a();
  write_cycle(op_address, op_data, 4, true);
}

template <class Host>
template <Z80State::Reg16 x>
void Z80Engine<Host>::op_ld_rr_nn() {
  fetch_address();
  reg16<x>() = op_address;
  sampling_cycle();
}

template <class Host>
template <Z80State::Reg16 x>
void Z80Engine<Host>::op_ld_rr_abs() {
  fetch_address();
  spend(3);
  const uint8_t vlo = read(op_address);
  spend(3);
  // The high byte is read from nn + 1 wrapped to 16 bits, so nn = 0xFFFF reads 0xFFFF and then
  // 0x0000.
  const uint8_t vhi = read(uint16_t(op_address + 1));
  reg16<x>() = uint16_t(vhi << 8 | vlo);
  sampling_cycle();
}

template <class Host>
template <Z80State::Reg16 x>
void Z80Engine<Host>::op_ld_abs_rr() {
  fetch_address();
  // The pair is captured before any cycle runs. The low byte is stored first, and the high byte is
  // stored after sampling_cycle, at nn + 1 wrapped to 16 bits.
  const uint16_t v = reg16<x>();
  spend(4);
  write(op_address, uint8_t(v));
  spend(2);
  sampling_cycle();
  write(uint16_t(op_address + 1), uint8_t(v >> 8));
}

template <class Host>
template <Z80State::Reg16 x>
void Z80Engine<Host>::op_ld_sp_rr() {
  spend(2);
  regs.sp = reg16<x>();
  sampling_cycle();
}

template <class Host>
void Z80Engine<Host>::op_ld_a_i() {
  spend(1);
  a() = i;
  // V reports iff2, carry is kept, and every other old flag bit is replaced by the sz_xy entry for
  // I.
  f() = uint8_t((f() & Flag::C) | sz_xy[i] | (iff2 ? Flag::V : 0));
  sampling_cycle();
}

template <class Host>
void Z80Engine<Host>::op_ld_a_r() {
  spend(1);
  a() = r;
  // Flags follow the same rule as LD A,I, with R in place of I.
  f() = uint8_t((f() & Flag::C) | sz_xy[r] | (iff2 ? Flag::V : 0));
  sampling_cycle();
}

template <class Host>
void Z80Engine<Host>::op_ld_i_a() {
  spend(1);
  i = a();
  sampling_cycle();
}

template <class Host>
void Z80Engine<Host>::op_ld_r_a() {
  spend(1);
  r = a();
  sampling_cycle();
}

template <class Host>
void Z80Engine<Host>::op_ex_de_hl() {
  std::swap(regs.de, regs.hl);
  sampling_cycle();
}

template <class Host>
void Z80Engine<Host>::op_ex_af_af() {
  // The whole AF pair swaps, so the flags travel with A.
  std::swap(regs.af, alt.af);
  sampling_cycle();
}

template <class Host>
void Z80Engine<Host>::op_exx() {
  std::swap(regs.bc, alt.bc);
  std::swap(regs.de, alt.de);
  std::swap(regs.hl, alt.hl);
  sampling_cycle();
}

template <class Host>
template <Z80State::Reg16 x>
void Z80Engine<Host>::op_ex_sp_rr() {
  // Both stack bytes are read before any write, and the pair is captured at the start. For
  // example, if the stack holds 0x34, 0x12 and HL = 0xABCD, the result is HL = 0x1234 and the
  // stack holds 0xCD, 0xAB, with the final byte stored after sampling_cycle.
  const uint16_t sp = regs.sp;
  const uint16_t v = reg16<x>();
  spend(3);
  const uint8_t lo = read(sp);
  spend(4);
  const uint8_t hi = read(uint16_t(sp + 1));
  spend(4);
  write(sp, uint8_t(v));
  spend(4);
  reg16<x>() = uint16_t(hi << 8 | lo);
  sampling_cycle();
  write(uint16_t(sp + 1), uint8_t(v >> 8));
}

template <class Host>
void Z80Engine<Host>::build_load_keys() {
  auto& t = opcode_table;
  static_for<8>([&]<int d>() {
    static_for<8>([&]<int s>() {
      // Field 6 is skipped for both operands because it names (HL), which the loops below handle;
      // 0x76, where both fields are 6, is HALT and is set elsewhere.
      if constexpr (d != 6 && s != 6) t[0x40 | d << 3 | s] = &Z80Engine::op_ld_r_r<field_reg<d>(), field_reg<s>()>;
    });
    if constexpr (d != 6) {
      t[0x06 | d << 3] = &Z80Engine::op_ld_r_n<field_reg<d>()>;
      t[0x46 | d << 3] = &Z80Engine::op_ld_r_ihl<field_reg<d>()>;
      t[0x70 | d] = &Z80Engine::op_ld_ihl_r<field_reg<d>()>;
    }
  });
  t[0x36] = &Z80Engine::op_ld_ihl_n;
  t[0x0A] = &Z80Engine::op_ld_a_ind<Reg16::BC>;
  t[0x1A] = &Z80Engine::op_ld_a_ind<Reg16::DE>;
  t[0x02] = &Z80Engine::op_ld_ind_a<Reg16::BC>;
  t[0x12] = &Z80Engine::op_ld_ind_a<Reg16::DE>;
  t[0x3A] = &Z80Engine::op_ld_a_abs;
  t[0x32] = &Z80Engine::op_ld_abs_a;
  static_for<4>([&]<int p>() { t[0x01 | p << 4] = &Z80Engine::op_ld_rr_nn<pair_reg<p>()>; });
  // LD HL,(nn) has two keys, 0x2A and 0xED6B, and the same holds for the store at 0x22 and 0xED63.
  t[0x2A] = t[0xED6B] = &Z80Engine::op_ld_rr_abs<Reg16::HL>;
  t[0xED4B] = &Z80Engine::op_ld_rr_abs<Reg16::BC>;
  t[0xED5B] = &Z80Engine::op_ld_rr_abs<Reg16::DE>;
  t[0xED7B] = &Z80Engine::op_ld_rr_abs<Reg16::SP>;
  t[0x22] = t[0xED63] = &Z80Engine::op_ld_abs_rr<Reg16::HL>;
  t[0xED43] = &Z80Engine::op_ld_abs_rr<Reg16::BC>;
  t[0xED53] = &Z80Engine::op_ld_abs_rr<Reg16::DE>;
  t[0xED73] = &Z80Engine::op_ld_abs_rr<Reg16::SP>;
  t[0xF9] = &Z80Engine::op_ld_sp_rr<Reg16::HL>;
  t[0xED57] = &Z80Engine::op_ld_a_i;
  t[0xED5F] = &Z80Engine::op_ld_a_r;
  t[0xED47] = &Z80Engine::op_ld_i_a;
  t[0xED4F] = &Z80Engine::op_ld_r_a;
  t[0xEB] = &Z80Engine::op_ex_de_hl;
  t[0x08] = &Z80Engine::op_ex_af_af;
  t[0xD9] = &Z80Engine::op_exx;
  t[0xE3] = &Z80Engine::op_ex_sp_rr<Reg16::HL>;
  for_each_index([&]<int prefix, Index x>() {
    // k is the prefix page, so 0xDD becomes 0xDD00, and xy is the index pair that takes the place
    // of HL.
    constexpr int k = prefix << 8;
    constexpr Reg16 xy = pair_reg<2, prefix>();
    static_for<8>([&]<int d>() {
      // Only the forms that name an index half have a page of their own.
      static_for<8>([&]<int s>() {
        if constexpr (d != 6 && s != 6 && (d == 4 || d == 5 || s == 4 || s == 5))
          t[k | 0x40 | d << 3 | s] = &Z80Engine::op_ld_r_r<field_reg<d, prefix>(), field_reg<s, prefix>()>;
      });
      // Beside (IX+d) the register operand H or L is the real one.
      if constexpr (d != 6) {
        t[k | 0x46 | d << 3] = &Z80Engine::op_ld_r_idx<field_reg<d>(), x>;
        t[k | 0x70 | d] = &Z80Engine::op_ld_idx_r<x, field_reg<d>()>;
      }
    });
    // Fields 4 and 5, taken with the prefix, give the immediate loads into the two index halves.
    t[k | 0x26] = &Z80Engine::op_ld_r_n<field_reg<4, prefix>()>;
    t[k | 0x2E] = &Z80Engine::op_ld_r_n<field_reg<5, prefix>()>;
    t[k | 0x36] = &Z80Engine::op_ld_idx_n<x>;
    t[k | 0x21] = &Z80Engine::op_ld_rr_nn<xy>;
    t[k | 0x2A] = &Z80Engine::op_ld_rr_abs<xy>;
    t[k | 0x22] = &Z80Engine::op_ld_abs_rr<xy>;
    t[k | 0xF9] = &Z80Engine::op_ld_sp_rr<xy>;
    t[k | 0xE3] = &Z80Engine::op_ex_sp_rr<xy>;
  });
}
