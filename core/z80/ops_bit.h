// The accumulator rotates, the CB page (rotates, shifts, BIT, RES, SET) and
// the nibble rotates RRD and RLD.
#include "core/z80/core_z80.h"
#include "core/z80/rot8.h"
#include "core/z80/table_builder.h"

using flag_table::szp_xy;

uint8_t Core_z80::rlc8(uint8_t v) {
  const uint8_t res = uint8_t(v << 1 | v >> 7);
  f() = uint8_t(szp_xy[res] | (v >> 7));
  return res;
}

uint8_t Core_z80::rrc8(uint8_t v) {
  const uint8_t res = uint8_t(v >> 1 | v << 7);
  f() = uint8_t(szp_xy[res] | (v & Flag::C));
  return res;
}

uint8_t Core_z80::rl8(uint8_t v) {
  const uint8_t res = uint8_t(v << 1 | (f() & Flag::C));
  f() = uint8_t(szp_xy[res] | (v >> 7));
  return res;
}

uint8_t Core_z80::rr8(uint8_t v) {
  const uint8_t res = uint8_t(v >> 1 | (f() & Flag::C) << 7);
  f() = uint8_t(szp_xy[res] | (v & Flag::C));
  return res;
}

uint8_t Core_z80::sra8(uint8_t v) {
  const uint8_t res = uint8_t(v >> 1 | (v & 0x80));
  f() = uint8_t(szp_xy[res] | (v & Flag::C));
  return res;
}

void Core_z80::bit_flags(int b, uint8_t v, uint8_t xy_source) {
  const uint8_t tested = v & (1 << b);
  f() = uint8_t((f() & Flag::C) | Flag::H | (xy_source & Flag::XY) | (tested ? (tested & Flag::S) : Flag::Z | Flag::V));
}

template <Core_z80::RotOp op>
void Core_z80::op_rot_a() {
  const uint8_t kept = f() & (Flag::S | Flag::Z | Flag::V);
  a() = rot8<op>(a());
  f() = uint8_t(kept | (f() & (Flag::XY | Flag::C)));
  sampling_cycle();
}

template <Core_z80::RotOp op, Core_z80::Reg8 x>
void Core_z80::op_rot_r() {
  reg8<x>() = rot8<op>(reg8<x>());
  sampling_cycle();
}

template <Core_z80::RotOp op>
void Core_z80::op_rot_ihl() {
  spend(4);
  op_data = rot8<op>(read(regs.hl));
  write_cycle(regs.hl, op_data, 4, true);
}

template <int b, Core_z80::Reg8 x>
void Core_z80::op_bit_r() {
  displacement = 0;
  bit_flags(b, reg8<x>(), reg8<x>());
  sampling_cycle();
}

template <int b>
void Core_z80::op_bit_ihl() {
  displacement = 0;
  op_address = regs.hl;
  spend(4);
  op_data = read(regs.hl);
  bit_flags(b, op_data, uint8_t(op_address >> 8));
  sampling_cycle();
}

template <int b, Core_z80::Reg8 x>
void Core_z80::op_res_r() {
  reg8<x>() &= uint8_t(~(1 << b));
  sampling_cycle();
}

template <int b>
void Core_z80::op_res_ihl() {
  spend(4);
  op_data = uint8_t(read(regs.hl) & ~(1 << b));
  write_cycle(regs.hl, op_data, 4, true);
}

template <int b, Core_z80::Reg8 x>
void Core_z80::op_set_r() {
  reg8<x>() |= uint8_t(1 << b);
  sampling_cycle();
}

template <int b>
void Core_z80::op_set_ihl() {
  spend(4);
  op_data = uint8_t(read(regs.hl) | 1 << b);
  write_cycle(regs.hl, op_data, 4, true);
}

void Core_z80::op_rrd() {
  spend(3);
  op_data = read(regs.hl);
  spend(7);
  const uint8_t out = uint8_t(a() << 4 | op_data >> 4);
  a() = uint8_t((a() & 0xF0) | (op_data & 0x0F));
  f() = uint8_t((f() & Flag::C) | szp_xy[a()]);
  sampling_cycle();
  mem_write(regs.hl, out);
}

void Core_z80::op_rld() {
  spend(3);
  op_data = read(regs.hl);
  spend(7);
  const uint8_t out = uint8_t(op_data << 4 | (a() & 0x0F));
  a() = uint8_t((a() & 0xF0) | op_data >> 4);
  f() = uint8_t((f() & Flag::C) | szp_xy[a()]);
  sampling_cycle();
  mem_write(regs.hl, out);
}

void Core_z80::build_bit_keys() {
  auto& t = opcode_table;
  t[0x07] = &Core_z80::op_rot_a<RotOp::Rlc>;
  t[0x0F] = &Core_z80::op_rot_a<RotOp::Rrc>;
  t[0x17] = &Core_z80::op_rot_a<RotOp::Rl>;
  t[0x1F] = &Core_z80::op_rot_a<RotOp::Rr>;
  static_for<8>([&]<int y>() {
    static_for<8>([&]<int z>() {
      constexpr uint16_t k = uint16_t(0xCB00 | y << 3 | z);
      if constexpr (z == 6) {
        t[k] = &Core_z80::op_rot_ihl<RotOp(y)>;
        t[k | 0x40] = &Core_z80::op_bit_ihl<y>;
        t[k | 0x80] = &Core_z80::op_res_ihl<y>;
        t[k | 0xC0] = &Core_z80::op_set_ihl<y>;
      } else {
        t[k] = &Core_z80::op_rot_r<RotOp(y), field_reg<z>()>;
        t[k | 0x40] = &Core_z80::op_bit_r<y, field_reg<z>()>;
        t[k | 0x80] = &Core_z80::op_res_r<y, field_reg<z>()>;
        t[k | 0xC0] = &Core_z80::op_set_r<y, field_reg<z>()>;
      }
    });
  });
  t[0xED67] = &Core_z80::op_rrd;
  t[0xED6F] = &Core_z80::op_rld;
}
