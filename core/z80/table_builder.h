// Compile-time loops for the table builder: each key gets the handler
// instance of its register, condition, bit or operation.
#pragma once

#include <utility>

#include "core/z80/core_z80.h"

template <int N, class Body>
constexpr void static_for(Body&& body) {
  [&]<int... I>(std::integer_sequence<int, I...>) { (body.template operator()<I>(), ...); }
  (std::make_integer_sequence<int, N>{});
}

// Runs `body` once for each index prefix, with the prefix byte and its
// index register: the DD and FD pages are one page built twice.
template <class Body>
constexpr void for_each_index(Body&& body) {
  body.template operator()<0xDD, Z80State::Index::IX>();
  body.template operator()<0xFD, Z80State::Index::IY>();
}

// The register an opcode field 0-7 names (6, the memory operand, excluded);
// after DD or FD, H and L name the index halves.
template <int field, int prefix = 0>
constexpr Z80State::Reg8 field_reg() {
  using R = Z80State::Reg8;
  if constexpr (prefix == 0xDD && field == 4)
    return R::IXh;
  else if constexpr (prefix == 0xDD && field == 5)
    return R::IXl;
  else if constexpr (prefix == 0xFD && field == 4)
    return R::IYh;
  else if constexpr (prefix == 0xFD && field == 5)
    return R::IYl;
  else
    return R(field);
}

// Pair field (bits 5-4) of the 16-bit loads and arithmetic: BC, DE, HL or SP,
// with HL replaced by the index register after a prefix.
template <int field, int prefix = 0>
constexpr Z80State::Reg16 pair_reg() {
  using P = Z80State::Reg16;
  if constexpr (field == 0)
    return P::BC;
  else if constexpr (field == 1)
    return P::DE;
  else if constexpr (field == 3)
    return P::SP;
  else if constexpr (prefix == 0xDD)
    return P::IX;
  else if constexpr (prefix == 0xFD)
    return P::IY;
  else
    return P::HL;
}

// True when an index-half register is involved (the 9-cycle forms).
constexpr bool is_index_half(Z80State::Reg8 x) {
  using R = Z80State::Reg8;
  return x == R::IXh || x == R::IXl || x == R::IYh || x == R::IYl;
}
