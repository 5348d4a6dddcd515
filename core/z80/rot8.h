// The eight rotates and shifts of the CB page by operation, shared by the
// (HL) and (IX+d) forms.
#pragma once

#include "core/z80/core_z80.h"

template <Z80State::RotOp op>
uint8_t Z80State::rot8(uint8_t v) {
  if constexpr (op == RotOp::Rlc)
    return rlc8(v);
  else if constexpr (op == RotOp::Rrc)
    return rrc8(v);
  else if constexpr (op == RotOp::Rl)
    return rl8(v);
  else if constexpr (op == RotOp::Rr)
    return rr8(v);
  else if constexpr (op == RotOp::Sra)
    return sra8(v);
  else {
    // SLA, SLL and SRL share the flag rule of the others.
    constexpr bool left = op == RotOp::Sla || op == RotOp::Sll;
    const uint8_t res = left ? uint8_t(v << 1 | (op == RotOp::Sll ? 1 : 0)) : uint8_t(v >> 1);
    f() = uint8_t(flag_table::szp_xy[res] | (left ? v >> 7 : v & Flag::C));
    return res;
  }
}
