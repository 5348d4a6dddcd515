// The instructions that only read: memory and the working registers in,
// working registers and flags out, nothing else. A loop made of them alone
// that leaves the registers as it found them does the same again on every
// pass, until something other than the processor changes what it reads.
#pragma once

#include <cstdint>

#include "core/z80/core_z80.h"

// One such instruction: its length, and the bytes it reads besides its own
// (`data_bytes` of them from `data` on). A length of 0 is any other
// instruction: one that may store, use a port or the stack, change the
// interrupt state, I, R or the second bank, read R or I, halt, or leave by
// another way than a plain jump (DJNZ, calls, returns, restarts, JP (HL)).
struct ReadOnlyOp {
  std::uint8_t length = 0;
  std::uint8_t data_bytes = 0;
  std::uint16_t data = 0;
};

// `code`: the four bytes from the instruction's address on; `regs`: the
// working registers as the instruction finds them.
ReadOnlyOp read_only_op(const Z80State::Bank& regs, const std::uint8_t* code);
