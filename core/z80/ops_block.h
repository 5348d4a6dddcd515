// Block transfer, search, input and output, and the port instructions.
#pragma once

#include "core/z80/core_z80.h"
#include "core/z80/table_builder.h"

using flag_table::sz_xy;
using flag_table::szp_xy;

template <class Host>
template <int dir, bool repeat>
void Z80Engine<Host>::op_block_ld() {
  spend(3);
  op_data = read(regs.hl);
  spend(4);
  write(regs.de, op_data);
  // dir is +1 or -1, and HL and DE wrap within 16 bits.
  regs.hl = uint16_t(regs.hl + dir);
  regs.de = uint16_t(regs.de + dir);
  --regs.bc;
  const uint8_t n = uint8_t(a() + op_data);
  // V stays set while BC is nonzero. X comes from n and Y from n shifted left four places, where n
  // is A plus the copied byte; for example, A = 0x10 and byte 0x22 give n = 0x32.
  f() = uint8_t((f() & (Flag::S | Flag::Z | Flag::C)) | (regs.bc ? Flag::V : 0) | (n & Flag::X) | ((n << 4) & Flag::Y));
  // Moving PC back by 2 re-executes the same two-byte instruction. If BC is 0 on entry, the
  // decrement wraps it to 0xFFFF, so the repeat runs through 65536 bytes.
  if (repeat && regs.bc) {
    spend(6);
    regs.pc = uint16_t(regs.pc - 2);
    sampling_cycle();
  } else {
    spend(1);
    sampling_cycle();
  }
}

template <class Host>
template <int dir, bool repeat>
void Z80Engine<Host>::op_block_cp() {
  spend(3);
  op_data = read(regs.hl);
  regs.hl = uint16_t(regs.hl + dir);
  --regs.bc;
  const uint8_t res = uint8_t(a() - op_data);
  // half is the borrow out of bit 3, found by XOR. For example, A = 0x10 and byte 0x01 give res =
  // 0x0F, half set and n = 0x0E, and n supplies XY.
  const uint8_t half = (a() ^ op_data ^ res) & Flag::H;
  const uint8_t n = uint8_t(res - (half ? 1 : 0));
  f() = uint8_t((f() & Flag::C) | (sz_xy[res] & (Flag::S | Flag::Z)) | half | (regs.bc ? Flag::V : 0) | Flag::N |
                (n & Flag::X) | ((n << 4) & Flag::Y));
  // The repeat stops either when BC reaches zero or when A matched the byte (res == 0).
  if (repeat && regs.bc && res) {
    spend(5);  // no clock call passes more than 7
    spend(5);
    regs.pc = uint16_t(regs.pc - 2);
    sampling_cycle();
  } else {
    spend(5);
    sampling_cycle();
  }
}

inline void Z80State::block_io_flags(uint8_t v, uint8_t addend) {
  const uint8_t b = reg8<Reg8::B>();
  const unsigned k = unsigned(v) + addend;
  // Callers decrement B before this call, so S, Z and XY reflect the new B, and N is taken from v
  // shifted right six places. H and C are both set when v + addend passes 0xFF; for example, v =
  // 0xF0 with addend 0x20 gives k = 0x110. V is the parity-table bit of (k & 7) ^ B.
  f() = uint8_t(sz_xy[b] | ((v >> 6) & Flag::N) | (k > 0xFF ? Flag::H | Flag::C : 0) | (szp_xy[(k & 7) ^ b] & Flag::V));
}

template <class Host>
template <int dir, bool repeat>
void Z80Engine<Host>::op_block_in() {
  // The destination is captured before HL steps, so the byte lands at the old HL. The addend is C
  // + dir wrapped to 8 bits.
  const uint16_t address = regs.hl;
  op_data = in_cycle(reg8<Reg8::C>(), 5, false);
  regs.hl = uint16_t(regs.hl + dir);
  --reg8<Reg8::B>();
  block_io_flags(op_data, uint8_t(reg8<Reg8::C>() + dir));
  if (repeat && reg8<Reg8::B>()) {
    spend(4);
    write(address, op_data);
    spend(4);
    regs.pc = uint16_t(regs.pc - 2);
    sampling_cycle();
  } else {
    write_cycle(address, op_data, 4, true);
  }
}

template <class Host>
template <int dir, bool repeat>
void Z80Engine<Host>::op_block_out() {
  spend(4);
  op_data = read(regs.hl);
  spend(1);
  --reg8<Reg8::B>();
  regs.hl = uint16_t(regs.hl + dir);
  // HL has already stepped, so the addend is the new L; swapping this line with the one above
  // would change H, C and V.
  block_io_flags(op_data, reg8<Reg8::L>());
  if (repeat && reg8<Reg8::B>()) {
    out_cycle(reg8<Reg8::C>(), op_data, false);
    spend(4);
    regs.pc = uint16_t(regs.pc - 2);
    sampling_cycle();
  } else {
    out_cycle(reg8<Reg8::C>(), op_data, true);
  }
}

// Field 6 (F) is IN F,(C): flags only.
template <class Host>
template <Z80State::Reg8 x>
void Z80Engine<Host>::op_in_r_c() {
  in_cycle(reg8<Reg8::C>(), 5, true, [this](uint8_t v) {
    if constexpr (x != Reg8::F) reg8<x>() = v;
    // Carry is kept and the rest of F comes from the value read; the F form stores only these
    // flags.
    f() = uint8_t((f() & Flag::C) | szp_xy[v]);
  });
}

// Field 6 (F) is OUT (C),0.
template <class Host>
template <Z80State::Reg8 x>
void Z80Engine<Host>::op_out_c_r() {
  spend(1);
  out_cycle(reg8<Reg8::C>(), x == Reg8::F ? 0 : reg8<x>(), true);
}

template <class Host>
void Z80Engine<Host>::op_in_a_n() {
  spend(3);
  const uint8_t port = read_pc();
  in_cycle(port, 5, true, [this](uint8_t v) { a() = v; });
}

template <class Host>
void Z80Engine<Host>::op_out_n_a() {
  spend(3);
  const uint8_t port = read_pc();
  spend(1);
  out_cycle(port, a(), true);
}

template <class Host>
void Z80Engine<Host>::build_block_io_keys() {
  auto& t = opcode_table;
  static_for<4>([&]<int form>() {
    constexpr bool repeat = form & 2;
    constexpr int dir = form & 1 ? -1 : 1;
    // The four keys are 0xEDA0 (LDI), 0xEDA8 (LDD), 0xEDB0 (LDIR) and 0xEDB8 (LDDR). Offsets 1, 2
    // and 3 select the compare, input and output forms.
    const uint16_t k = uint16_t(0xEDA0 | (form & 2) << 3 | (form & 1) << 3);
    t[k] = &Z80Engine::op_block_ld<dir, repeat>;
    t[k | 1] = &Z80Engine::op_block_cp<dir, repeat>;
    t[k | 2] = &Z80Engine::op_block_in<dir, repeat>;
    t[k | 3] = &Z80Engine::op_block_out<dir, repeat>;
  });
  static_for<8>([&]<int y>() {
    t[0xED40 | y << 3] = &Z80Engine::op_in_r_c<field_reg<y>()>;
    t[0xED41 | y << 3] = &Z80Engine::op_out_c_r<field_reg<y>()>;
  });
  t[0xDB] = &Z80Engine::op_in_a_n;
  t[0xD3] = &Z80Engine::op_out_n_a;
}
