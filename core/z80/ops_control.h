// Jumps, calls, returns, restarts, the stack and interrupt control.
#pragma once

#include "core/z80/core_z80.h"
#include "core/z80/table_builder.h"

template <class Host>
void Z80Engine<Host>::op_jp() {
  // fetch_address leaves the target in op_address, and jumped() runs only after sampling_cycle.
  fetch_address();
  regs.pc = op_address;
  sampling_cycle();
  jumped();
}

template <class Host>
template <int cc>
void Z80Engine<Host>::op_jp_cc() {
  // Both address bytes are fetched even when the jump is not taken, so PC always passes the
  // operand.
  fetch_address();
  const bool taken = condition(cc);
  if (taken) regs.pc = op_address;
  sampling_cycle();
  if (taken) jumped();
}

template <class Host>
template <Z80State::Reg16 x>
void Z80Engine<Host>::op_jp_rr() {
  regs.pc = reg16<x>();
  sampling_cycle();
}

template <class Host>
void Z80Engine<Host>::op_jr() {
  spend(3);
  // The displacement is signed and is added to PC as it stands after the read, so 0xFE moves back
  // by two from there.
  displacement = int8_t(read_pc());
  spend(5);
  regs.pc = uint16_t(regs.pc + displacement);
  sampling_cycle();
  jumped();
}

template <class Host>
template <int cc>
void Z80Engine<Host>::op_jr_cc() {
  if (condition(cc)) {
    op_jr();
    return;
  }
  // When the condition fails, the displacement is still read so that PC skips it.
  spend(3);
  displacement = int8_t(read_pc());
  sampling_cycle();
}

template <class Host>
void Z80Engine<Host>::op_djnz() {
  uint8_t& b = reg8<Reg8::B>();
  // B is decremented before the test, so B = 0 on entry wraps to 0xFF and the loop runs 256 times.
  --b;
  spend(4);
  displacement = int8_t(read_pc());
  if (b != 0) {
    spend(5);
    regs.pc = uint16_t(regs.pc + displacement);
    sampling_cycle();
  } else {
    sampling_cycle();
  }
}

template <class Host>
void Z80Engine<Host>::op_call() {
  fetch_address();
  spend(2);
  // The return address is PC after the two operand bytes. PC is switched to the target before
  // push16 stores the old value.
  const uint16_t back = regs.pc;
  regs.pc = op_address;
  push16(back, true);
}

template <class Host>
template <int cc>
void Z80Engine<Host>::op_call_cc() {
  if (condition(cc)) {
    op_call();
    return;
  }
  // An untaken call still fetches the address so that PC passes it.
  fetch_address();
  sampling_cycle();
}

template <class Host>
void Z80Engine<Host>::op_ret() {
  spend(1);
  pop16([this](uint16_t v) { regs.pc = v; });
}

template <class Host>
template <int cc>
void Z80Engine<Host>::op_ret_cc() {
  if (condition(cc)) {
    spend(2);
    pop16([this](uint16_t v) { regs.pc = v; });
  } else {
    spend(1);
    sampling_cycle();
  }
}

template <class Host>
void Z80Engine<Host>::op_retn() {
  spend(1);
  pop16([this](uint16_t v) {
    regs.pc = v;
    // The pop's completion copies iff2 into iff1 together with the new PC.
    iff1 = iff2;
  });
}

// Behaves as RETN; the processor gives no outside signal.
template <class Host>
void Z80Engine<Host>::op_reti() {
  op_retn();
}

template <class Host>
template <uint8_t vector>
void Z80Engine<Host>::op_rst() {
  spend(2);
  const uint16_t back = regs.pc;
  // The vector is cc << 3, giving 0x00, 0x08 and so on up to 0x38.
  regs.pc = vector;
  push16(back, true);
}

template <class Host>
template <Z80State::Reg16 x>
void Z80Engine<Host>::op_push_rr() {
  spend(2);
  push16(reg16<x>(), true);
}

template <class Host>
template <Z80State::Reg16 x>
void Z80Engine<Host>::op_pop_rr() {
  spend(1);
  pop16([this](uint16_t v) { reg16<x>() = v; });
}

template <class Host>
void Z80Engine<Host>::op_di() {
  iff1 = iff2 = false;
  hold_off = true;
  sampling_cycle();
}

template <class Host>
void Z80Engine<Host>::op_ei() {
  iff1 = iff2 = true;
  hold_off = true;
  sampling_cycle();
}

template <class Host>
void Z80Engine<Host>::op_nop() {
  sampling_cycle();
}

template <class Host>
template <int mode>
void Z80Engine<Host>::op_im() {
  im = mode;
  sampling_cycle();
}

template <class Host>
void Z80Engine<Host>::build_control_keys() {
  auto& t = opcode_table;
  t[0xC3] = &Z80Engine::op_jp;
  t[0x18] = &Z80Engine::op_jr;
  t[0x10] = &Z80Engine::op_djnz;
  t[0xCD] = &Z80Engine::op_call;
  t[0xC9] = &Z80Engine::op_ret;
  static_for<8>([&]<int cc>() {
    t[0xC2 | cc << 3] = &Z80Engine::op_jp_cc<cc>;
    t[0xC4 | cc << 3] = &Z80Engine::op_call_cc<cc>;
    t[0xC0 | cc << 3] = &Z80Engine::op_ret_cc<cc>;
    t[0xC7 | cc << 3] = &Z80Engine::op_rst<uint8_t(cc << 3)>;
    // Only conditions 0 to 3 have JR forms, at keys 0x20, 0x28, 0x30 and 0x38.
    if constexpr (cc < 4) t[0x20 | cc << 3] = &Z80Engine::op_jr_cc<cc>;
  });
  t[0xE9] = &Z80Engine::op_jp_rr<Reg16::HL>;
  static_for<4>([&]<int p>() {
    // p runs from 0 to 3, so RETN answers 0xED45, 0xED55, 0xED65 and 0xED75, and RETI answers
    // 0xED4D and its three matching keys.
    t[0xED45 | p << 4] = &Z80Engine::op_retn;
    t[0xED4D | p << 4] = &Z80Engine::op_reti;
  });
  t[0xC5] = &Z80Engine::op_push_rr<Reg16::BC>;
  t[0xD5] = &Z80Engine::op_push_rr<Reg16::DE>;
  t[0xE5] = &Z80Engine::op_push_rr<Reg16::HL>;
  t[0xF5] = &Z80Engine::op_push_rr<Reg16::AF>;
  t[0xC1] = &Z80Engine::op_pop_rr<Reg16::BC>;
  t[0xD1] = &Z80Engine::op_pop_rr<Reg16::DE>;
  t[0xE1] = &Z80Engine::op_pop_rr<Reg16::HL>;
  t[0xF1] = &Z80Engine::op_pop_rr<Reg16::AF>;
  t[0xF3] = &Z80Engine::op_di;
  t[0xFB] = &Z80Engine::op_ei;
  t[0x00] = &Z80Engine::op_nop;
  t[0x76] = &Z80Engine::op_halt;
  t[0xED46] = t[0xED4E] = t[0xED66] = t[0xED6E] = &Z80Engine::op_im<0>;
  t[0xED56] = t[0xED76] = &Z80Engine::op_im<1>;
  t[0xED5E] = t[0xED7E] = &Z80Engine::op_im<2>;
  for_each_index([&]<int prefix, Index>() {
    // pair_reg<2, prefix> stands in for HL in each prefixed page.
    constexpr Reg16 xy = pair_reg<2, prefix>();
    t[prefix << 8 | 0xE9] = &Z80Engine::op_jp_rr<xy>;
    t[prefix << 8 | 0xE5] = &Z80Engine::op_push_rr<xy>;
    t[prefix << 8 | 0xE1] = &Z80Engine::op_pop_rr<xy>;
  });
}
