// DDCB and FDCB: the CB page on (IX+d) or (IY+d), with the result also
// copied into a register. The displacement comes before the operation byte.
#pragma once

#include "core/z80/core_z80.h"
#include "core/z80/rot8.h"
#include "core/z80/table_builder.h"

template <class Host>
template <int b>
void Z80Engine<Host>::idx_bit(uint16_t address) {
  op_address = address;
  op_data = read(address);
  bit_flags(b, op_data, uint8_t(address >> 8));
  sampling_cycle();
}

template <class Host>
template <Z80State::RotOp op, Z80State::Reg8 t>
void Z80Engine<Host>::idx_shift(uint16_t address) {
  op_data = rot8<op>(read(address));
  if constexpr (t != Reg8::F) reg8<t>() = op_data;
  write_cycle(address, op_data, 4, true);
}

template <class Host>
template <int b, bool set, Z80State::Reg8 t>
void Z80Engine<Host>::idx_res_set(uint16_t address) {
  const uint8_t v = read(address);
  op_data = set ? uint8_t(v | 1 << b) : uint8_t(v & ~(1 << b));
  if constexpr (t != Reg8::F) reg8<t>() = op_data;
  write_cycle(address, op_data, 4, true);
}

// Field t = 6 names no register: the result goes to memory only (field_reg
// gives F there, which the copies above skip). BIT ignores t.
template <class Host>
constexpr std::array<typename Z80Engine<Host>::IndexedOp, 256> Z80Engine<Host>::indexed_ops() {
  std::array<IndexedOp, 256> ops{};
  static_for<8>([&]<int y>() {
    static_for<8>([&]<int z>() {
      ops[0x40 | y << 3 | z] = &Z80Engine::idx_bit<y>;
      ops[y << 3 | z] = &Z80Engine::idx_shift<RotOp(y), field_reg<z>()>;
      ops[0x80 | y << 3 | z] = &Z80Engine::idx_res_set<y, false, field_reg<z>()>;
      ops[0xC0 | y << 3 | z] = &Z80Engine::idx_res_set<y, true, field_reg<z>()>;
    });
  });
  return ops;
}

template <class Host>
template <Z80State::Index x>
void Z80Engine<Host>::op_idx_cb() {
  static constexpr std::array<IndexedOp, 256> ops = indexed_ops();
  spend(5);
  displacement = int8_t(read_pc());
  spend(3);
  const uint8_t o = read_pc();
  spend(4);
  (this->*ops[o])(uint16_t(index_reg<x>() + displacement));
}

template <class Host>
void Z80Engine<Host>::build_index_bit_keys() {
  for_each_index([&]<int prefix, Index x>() { opcode_table[prefix << 8 | 0xCB] = &Z80Engine::op_idx_cb<x>; });
}
