// Everything that instantiates the instruction set for a host: the handler
// families, the interrupt entry, HALT and the table builder. Included only
// where a host's engine is instantiated, once per host.
#pragma once

#include "core/z80/core_z80.h"
#include "core/z80/ops_alu.h"
#include "core/z80/ops_bit.h"
#include "core/z80/ops_block.h"
#include "core/z80/ops_control.h"
#include "core/z80/ops_index_bit.h"
#include "core/z80/ops_load.h"

template <class Host>
Z80Engine<Host>::Z80Engine() {
  static const bool built = (build_opcode_table(), true);
  (void)built;
}

template <class Host>
void Z80Engine<Host>::service_slow() {
  const bool nmi = nmi_pending;
  nmi_pending = irq_pending = false;
  halted = false;
  count_r();
  // The processor leaves its path: a host that passes loops which only
  // wait hears of it.
  if constexpr (requires(Host & h) { h.interrupt_taken(); }) host().interrupt_taken();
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
    (this->*opcode_table[host().data_bus()])();
    irq_pending = false;
  } else if (im == 1) {
    spend(7);
    push16(regs.pc, false);
    regs.pc = 0x0038;
  } else {
    spend(7);
    push16(regs.pc, false);
    const uint16_t vector = uint16_t(i << 8 | host().data_bus());
    const uint8_t lo = read_cycle(vector, 3, false);
    const uint8_t hi = read_cycle(uint16_t(vector + 1), 3, false);
    regs.pc = uint16_t(hi << 8 | lo);
  }
}

template <class Host>
void Z80Engine<Host>::op_prefix_fallback() {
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

template <class Host>
void Z80Engine<Host>::op_halt() {
  sampling_cycle();
  halted = true;
  for (;;) {
    service_interrupts();
    if (!halted) break;
    // A host that knows when its lines can next change lets the steps
    // before that pass at once, each counted as it would have been; not
    // while a request collected under a hold-off waits for the next service.
    if constexpr (requires(Host & h) { h.pass_halted_steps(uint8_t{}); })
      if (!(nmi_pending | irq_pending)) count_r(host().pass_halted_steps(4));
    count_r();
    spend(3);
    sampling_cycle();
  }
  hold_off = true;
}

template <class Host>
void Z80Engine<Host>::build_opcode_table() {
  opcode_table.fill(&Z80Engine::op_prefix_fallback);
  build_alu_keys();
  build_load_keys();
  build_control_keys();
  build_bit_keys();
  build_index_bit_keys();
  build_block_io_keys();
}
