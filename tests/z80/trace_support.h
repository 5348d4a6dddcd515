// Helpers shared by the processor tests: a freshly reset trace core with
// known registers, and the canonical form of a timing row.
#pragma once

#include <memory>
#include <sstream>
#include <string>

#include "tests/z80/trace_core.h"

// Registers chosen so every address in a row is recognisable.
inline std::unique_ptr<Trace_core> make_core() {
  auto c = std::make_unique<Trace_core>();
  c->regs.hl = 0x4000;
  c->regs.de = 0x5000;
  c->regs.bc = 0x0110;
  c->regs.sp = 0x8000;
  c->regs.ix = 0x6000;
  c->regs.iy = 0x7000;
  c->ram[0x4000] = 0x55;
  return c;
}

// Merges adjacent cycle counts: "2 rd 0000 1 3 rd 0001" -> "2 rd 0000 4 rd 0001".
inline std::string canonical(const std::string& seq) {
  std::istringstream in(seq);
  std::string token, out;
  unsigned pending = 0;
  while (in >> token) {
    if (std::isdigit(static_cast<unsigned char>(token[0])) && token.size() <= 2) {
      pending += std::stoul(token);
      continue;
    }
    if (pending) out += " " + std::to_string(pending);
    pending = 0;
    out += " " + token;
    if (token == "rd" || token == "wr" || token == "in" || token == "out") {
      in >> token;
      out += " " + token;
    }
  }
  if (pending) out += " " + std::to_string(pending);
  return out.empty() ? out : out.substr(1);
}

// The total cycles of a canonical sequence.
inline unsigned total_cycles(const std::string& seq) {
  std::istringstream in(seq);
  std::string token, prev;
  unsigned total = 0;
  while (in >> token) {
    const bool operand = prev == "rd" || prev == "wr" || prev == "in" || prev == "out";
    if (!operand && std::isdigit(static_cast<unsigned char>(token[0]))) total += std::stoul(token);
    prev = token;
  }
  return total;
}

// Runs one instruction, including any prefixes the fall-back entry forgets.
inline void run_whole_instruction(Trace_core& c) {
  c.run_instruction();
  while (c.redispatch) c.run_instruction();
}
