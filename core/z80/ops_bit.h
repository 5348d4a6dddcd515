// The accumulator rotates, the CB page (rotates, shifts, BIT, RES, SET) and
// the nibble rotates RRD and RLD.
#pragma once

#include "core/z80/core_z80.h"
#include "core/z80/rot8.h"
#include "core/z80/table_builder.h"

using flag_table::szp_xy;

// RLC: the old bit 7 moves into bit 0 and is also ORed in as the carry, while the rest of F is
// replaced by the szp_xy entry for the result, so no other bit of the old F survives. For example,
// v = 0x81 gives 0x03 with carry set.
inline uint8_t Z80State::rlc8(uint8_t v) {
  const uint8_t res = uint8_t(v << 1 | v >> 7);
  f() = uint8_t(szp_xy[res] | (v >> 7));
  return res;
}

// RRC: the old bit 0 moves into bit 7 and also becomes the carry. For example, v = 0x01 gives 0x80
// with carry set.
inline uint8_t Z80State::rrc8(uint8_t v) {
  const uint8_t res = uint8_t(v >> 1 | v << 7);
  f() = uint8_t(szp_xy[res] | (v & Flag::C));
  return res;
}

// RL: the old carry must be read from F before F is overwritten on the next line, because it
// enters bit 0 while the old bit 7 becomes the new carry. For example, v = 0x80 with carry set
// gives 0x01 with carry set.
inline uint8_t Z80State::rl8(uint8_t v) {
  const uint8_t res = uint8_t(v << 1 | (f() & Flag::C));
  f() = uint8_t(szp_xy[res] | (v >> 7));
  return res;
}

inline uint8_t Z80State::rr8(uint8_t v) {
  const uint8_t res = uint8_t(v >> 1 | (f() & Flag::C) << 7);
  f() = uint8_t(szp_xy[res] | (v & Flag::C));
  return res;
}

// SRA keeps bit 7 in place, so the sign survives the shift. For example, v = 0x81 gives 0xC0 with
// carry set.
inline uint8_t Z80State::sra8(uint8_t v) {
  const uint8_t res = uint8_t(v >> 1 | (v & 0x80));
  f() = uint8_t(szp_xy[res] | (v & Flag::C));
  return res;
}

// Carry is kept and H is always set. XY come from xy_source rather than from the tested value,
// which lets callers pass the register itself or an address high byte. A clear bit sets Z and V
// together. A set bit leaves S only when the tested mask overlaps Flag::S.
inline void Z80State::bit_flags(int b, uint8_t v, uint8_t xy_source) {
  const uint8_t tested = v & (1 << b);
  f() = uint8_t((f() & Flag::C) | Flag::H | (xy_source & Flag::XY) | (tested ? (tested & Flag::S) : Flag::Z | Flag::V));
}

template <class Host>
template <Z80State::RotOp op>
void Z80Engine<Host>::op_rot_a() {
  // S, Z and V are saved before rot8 overwrites F, then restored. Only XY and carry are taken from
  // rot8's flags, so every other flag bit ends up cleared.
  const uint8_t kept = f() & (Flag::S | Flag::Z | Flag::V);
  a() = rot8<op>(a());
  f() = uint8_t(kept | (f() & (Flag::XY | Flag::C)));
  sampling_cycle();
}

template <class Host>
template <Z80State::RotOp op, Z80State::Reg8 x>
void Z80Engine<Host>::op_rot_r() {
  reg8<x>() = rot8<op>(reg8<x>());
  sampling_cycle();
}

template <class Host>
template <Z80State::RotOp op>
void Z80Engine<Host>::op_rot_ihl() {
  spend(4);
  op_data = rot8<op>(read(regs.hl));
  write_cycle(regs.hl, op_data, 4, true);
}

template <class Host>
template <int b, Z80State::Reg8 x>
void Z80Engine<Host>::op_bit_r() {
  displacement = 0;
  bit_flags(b, reg8<x>(), reg8<x>());
  sampling_cycle();
}

template <class Host>
template <int b>
void Z80Engine<Host>::op_bit_ihl() {
  displacement = 0;
  op_address = regs.hl;
  spend(4);
  op_data = read(regs.hl);
  // For the (HL) form, XY come from the high byte of HL, not from the byte read.
  bit_flags(b, op_data, uint8_t(op_address >> 8));
  sampling_cycle();
}

template <class Host>
template <int b, Z80State::Reg8 x>
void Z80Engine<Host>::op_res_r() {
  reg8<x>() &= uint8_t(~(1 << b));
  sampling_cycle();
}

template <class Host>
template <int b>
void Z80Engine<Host>::op_res_ihl() {
  spend(4);
  op_data = uint8_t(read(regs.hl) & ~(1 << b));
  write_cycle(regs.hl, op_data, 4, true);
}

template <class Host>
template <int b, Z80State::Reg8 x>
void Z80Engine<Host>::op_set_r() {
  reg8<x>() |= uint8_t(1 << b);
  sampling_cycle();
}

template <class Host>
template <int b>
void Z80Engine<Host>::op_set_ihl() {
  spend(4);
  op_data = uint8_t(read(regs.hl) | 1 << b);
  write_cycle(regs.hl, op_data, 4, true);
}

template <class Host>
void Z80Engine<Host>::op_rrd() {
  spend(3);
  op_data = read(regs.hl);
  spend(7);
  // Nibbles rotate right through A and memory. For example, A = 0x12 and (HL) = 0x34 give out =
  // 0x23 and A = 0x14. Flags come from the new A with carry kept, and the store comes after
  // sampling_cycle.
  const uint8_t out = uint8_t(a() << 4 | op_data >> 4);
  a() = uint8_t((a() & 0xF0) | (op_data & 0x0F));
  f() = uint8_t((f() & Flag::C) | szp_xy[a()]);
  sampling_cycle();
  write(regs.hl, out);
}

template <class Host>
void Z80Engine<Host>::op_rld() {
  spend(3);
  op_data = read(regs.hl);
  spend(7);
  // Nibbles rotate left. For example, A = 0x12 and (HL) = 0x34 give out = 0x42 and A = 0x13.
  const uint8_t out = uint8_t(op_data << 4 | (a() & 0x0F));
  a() = uint8_t((a() & 0xF0) | op_data >> 4);
  f() = uint8_t((f() & Flag::C) | szp_xy[a()]);
  sampling_cycle();
  write(regs.hl, out);
}

template <class Host>
void Z80Engine<Host>::build_bit_keys() {
  auto& t = opcode_table;
  t[0x07] = &Z80Engine::op_rot_a<RotOp::Rlc>;
  t[0x0F] = &Z80Engine::op_rot_a<RotOp::Rrc>;
  t[0x17] = &Z80Engine::op_rot_a<RotOp::Rl>;
  t[0x1F] = &Z80Engine::op_rot_a<RotOp::Rr>;
  static_for<8>([&]<int y>() {
    static_for<8>([&]<int z>() {
      // In each CB key, y is the rotate kind in the first quarter and the bit number in the other
      // three, and z = 6 selects (HL). ORing in 0x40, 0x80 or 0xC0 picks BIT, RES or SET, so
      // 0xCB46 is BIT 0,(HL).
      constexpr uint16_t k = uint16_t(0xCB00 | y << 3 | z);
      if constexpr (z == 6) {
        t[k] = &Z80Engine::op_rot_ihl<RotOp(y)>;
        t[k | 0x40] = &Z80Engine::op_bit_ihl<y>;
        t[k | 0x80] = &Z80Engine::op_res_ihl<y>;
        t[k | 0xC0] = &Z80Engine::op_set_ihl<y>;
      } else {
        t[k] = &Z80Engine::op_rot_r<RotOp(y), field_reg<z>()>;
        t[k | 0x40] = &Z80Engine::op_bit_r<y, field_reg<z>()>;
        t[k | 0x80] = &Z80Engine::op_res_r<y, field_reg<z>()>;
        t[k | 0xC0] = &Z80Engine::op_set_r<y, field_reg<z>()>;
      }
    });
  });
  t[0xED67] = &Z80Engine::op_rrd;
  t[0xED6F] = &Z80Engine::op_rld;
}
