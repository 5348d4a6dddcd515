/*
 * Builds the tables that map register numbers to register storage, resets the register file and
 * interrupt state, hands back the last bus byte as the interrupt data byte, and instantiates the
 * instruction set for the virtual host.
 */
#include "core/z80/core_z80.h"

#include "core/z80/z80_engine.h"

Z80State::Z80State() {
  using R8 = Reg8;
  reg8_table = {&reg8<R8::B>(),   &reg8<R8::C>(),   &reg8<R8::D>(), &reg8<R8::E>(),   &reg8<R8::H>(),
                &reg8<R8::L>(),   &reg8<R8::F>(),   &reg8<R8::A>(), &reg8<R8::IXl>(), &reg8<R8::IXh>(),
                &reg8<R8::IYl>(), &reg8<R8::IYh>(), &reg8<R8::R>(), &reg8<R8::I>()};
  reg16_table = {&regs.af, &regs.bc, &regs.de, &regs.hl, &regs.ix, &regs.iy, &regs.sp};
}

void Z80State::reset_registers() {
  regs = Bank{};
  alt = Bank{};
  // Both banks start SP at 0xDFF0, and every other word starts at zero.
  regs.sp = alt.sp = 0xDFF0;
  r = i = 0;
  iff1 = iff2 = false;
  im = 0;
  halted = nmi_pending = irq_pending = hold_off = false;
  redispatch = 0;
}

uint8_t Core_z80::data_bus() { return bus_latch; }

template class Z80Engine<Core_z80>;
