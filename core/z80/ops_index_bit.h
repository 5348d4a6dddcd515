// DDCB and FDCB: the CB page on (IX+d) or (IY+d), with the result also
// copied into a register. The displacement comes before the operation byte.
#include "core/z80/core_z80.h"
#include "core/z80/rot8.h"
#include "core/z80/table_builder.h"

template <int b>
void Core_z80::idx_bit(uint16_t address) {
  op_address = address;
  op_data = read(address);
  bit_flags(b, op_data, uint8_t(address >> 8));
  sampling_cycle();
}

template <Core_z80::RotOp op, Core_z80::Reg8 t>
void Core_z80::idx_shift(uint16_t address) {
  op_data = rot8<op>(read(address));
  if constexpr (t != Reg8::F) reg8<t>() = op_data;
  write_cycle(address, op_data, 4, true);
}

template <int b, bool set, Core_z80::Reg8 t>
void Core_z80::idx_res_set(uint16_t address) {
  const uint8_t v = read(address);
  op_data = set ? uint8_t(v | 1 << b) : uint8_t(v & ~(1 << b));
  if constexpr (t != Reg8::F) reg8<t>() = op_data;
  write_cycle(address, op_data, 4, true);
}

// Field t = 6 names no register: the result goes to memory only (field_reg
// gives F there, which the copies above skip). BIT ignores t.
constexpr std::array<Core_z80::IndexedOp, 256> Core_z80::indexed_ops() {
  std::array<IndexedOp, 256> ops{};
  static_for<8>([&]<int y>() {
    static_for<8>([&]<int z>() {
      ops[0x40 | y << 3 | z] = &Core_z80::idx_bit<y>;
      ops[y << 3 | z] = &Core_z80::idx_shift<RotOp(y), field_reg<z>()>;
      ops[0x80 | y << 3 | z] = &Core_z80::idx_res_set<y, false, field_reg<z>()>;
      ops[0xC0 | y << 3 | z] = &Core_z80::idx_res_set<y, true, field_reg<z>()>;
    });
  });
  return ops;
}

template <Core_z80::Index x>
void Core_z80::op_idx_cb() {
  static constexpr std::array<IndexedOp, 256> ops = indexed_ops();
  spend(5);
  displacement = int8_t(read_pc());
  spend(3);
  const uint8_t o = read_pc();
  spend(4);
  (this->*ops[o])(uint16_t(index_reg<x>() + displacement));
}

void Core_z80::build_index_bit_keys() {
  for_each_index([&]<int prefix, Index x>() { opcode_table[prefix << 8 | 0xCB] = &Core_z80::op_idx_cb<x>; });
}
