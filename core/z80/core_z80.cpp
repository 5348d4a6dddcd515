#include "core/z80/core_z80.h"

Core_z80::Core_z80() {
  using R8 = Reg8;
  reg8_table = {&reg8<R8::B>(),   &reg8<R8::C>(),   &reg8<R8::D>(), &reg8<R8::E>(),   &reg8<R8::H>(),
                &reg8<R8::L>(),   &reg8<R8::F>(),   &reg8<R8::A>(), &reg8<R8::IXl>(), &reg8<R8::IXh>(),
                &reg8<R8::IYl>(), &reg8<R8::IYh>(), &reg8<R8::R>(), &reg8<R8::I>()};
  reg16_table = {&regs.af, &regs.bc, &regs.de, &regs.hl, &regs.ix, &regs.iy, &regs.sp};
  static const bool built = (build_opcode_table(), true);
  (void)built;
}

uint8_t Core_z80::data_bus() { return bus_latch; }

void Core_z80::reset() { reset_registers(); }

void Core_z80::reset_registers() {
  regs = Bank{};
  alt = Bank{};
  regs.sp = alt.sp = 0xDFF0;
  r = i = 0;
  iff1 = iff2 = false;
  im = 0;
  halted = nmi_pending = irq_pending = hold_off = false;
  redispatch = 0;
}

void Core_z80::service_slow() {
  const bool nmi = nmi_pending;
  nmi_pending = irq_pending = false;
  halted = false;
  count_r();
  if (nmi) {
    iff1 = false;
    spend(5);
    push16(regs.pc, false);
    regs.pc = 0x0066;
    return;
  }
  iff1 = iff2 = false;
  if (im == 0) {
    // The byte on the bus runs as an opcode; its handler polls like any other.
    // An NMI edge it collects stays pending; the maskable request is dropped.
    spend(5);
    (this->*opcode_table[data_bus()])();
    irq_pending = false;
  } else if (im == 1) {
    spend(7);
    push16(regs.pc, false);
    regs.pc = 0x0038;
  } else {
    spend(7);
    push16(regs.pc, false);
    const uint16_t vector = uint16_t(i << 8 | data_bus());
    const uint8_t lo = read_cycle(vector, 3, false);
    const uint8_t hi = read_cycle(uint16_t(vector + 1), 3, false);
    regs.pc = uint16_t(hi << 8 | lo);
  }
}

void Core_z80::op_prefix_fallback() {
  const uint8_t prefix = uint8_t(key >> 8);
  if (prefix == 0xDD || prefix == 0xFD) {
    // The index prefix is forgotten; its opcode runs as if unprefixed.
    key &= 0xFF;
    redispatch = 1;
    hold_off = true;
    return;
  }
  sampling_cycle();
}

void Core_z80::op_halt() {
  sampling_cycle();
  halted = true;
  for (;;) {
    service_interrupts();
    if (!halted) break;
    count_r();
    spend(3);
    sampling_cycle();
  }
  hold_off = true;
}

void Core_z80::build_opcode_table() {
  opcode_table.fill(&Core_z80::op_prefix_fallback);
  build_alu_keys();
  build_load_keys();
  build_control_keys();
  build_bit_keys();
  build_index_bit_keys();
  build_block_io_keys();
}
