// Every instruction the table calls read-only, run: no store, no port, no
// read beyond its own bytes and the data it names, nothing but working
// registers and flags changed, the same result whatever R holds, and it
// goes on after itself or to the place its bytes name.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/z80/read_only_ops.h"
#include "tests/z80/trace_support.h"

namespace {

// Every first, second and (after DD CB, FD CB) fourth byte; the bytes
// between are a displacement of 5 and an address of 0x1234.
std::vector<std::vector<std::uint8_t>> every_form() {
  std::vector<std::vector<std::uint8_t>> forms;
  for (int op = 0; op < 256; ++op) forms.push_back({std::uint8_t(op), 0x34, 0x12, 0x00});
  for (std::uint8_t prefix : {0xCB, 0xDD, 0xED, 0xFD})
    for (int op = 0; op < 256; ++op) forms.push_back({prefix, std::uint8_t(op), 0x05, 0x12});
  for (std::uint8_t prefix : {0xDD, 0xFD})
    for (int op = 0; op < 256; ++op) forms.push_back({prefix, 0xCB, 0x05, std::uint8_t(op)});
  return forms;
}

struct Outcome {
  std::unique_ptr<Trace_core> core;
  std::string trace;
};

Outcome run(const std::vector<std::uint8_t>& code, std::uint8_t r) {
  Outcome result{make_core(), {}};
  Trace_core& c = *result.core;
  c.regs.af = 0x12C5;
  c.alt = {0x1111, 0x2222, 0x3333, 0x4444, 0, 0, 0, 0};
  c.i = 0x3F;
  c.r = r;
  c.iff1 = c.iff2 = true;
  for (std::size_t n = 0; n < code.size(); ++n) c.ram[n] = code[n];
  c.clear_trace();
  c.run_instruction();
  result.trace = c.sequence();
  return result;
}

// The addresses of each kind of access in a trace ("rd 4000 ...").
std::vector<std::pair<std::string, unsigned>> accesses(const std::string& trace) {
  std::istringstream in(trace);
  std::vector<std::pair<std::string, unsigned>> found;
  std::string token;
  while (in >> token) {
    if (token != "rd" && token != "wr" && token != "in" && token != "out") continue;
    std::string address;
    in >> address;
    found.push_back({token, unsigned(std::stoul(address, nullptr, 16))});
  }
  return found;
}

TEST(ReadOnlyOps, WhatTheTableAcceptsOnlyReads) {
  int accepted = 0;
  for (const auto& code : every_form()) {
    // The table reads the registers as the instruction finds them.
    const ReadOnlyOp found = read_only_op(make_core()->regs, code.data());
    if (!found.length) continue;
    ++accepted;
    const Outcome plain_r = run(code, 0x00);
    SCOPED_TRACE(::testing::PrintToString(code));
    const Trace_core& c = *plain_r.core;
    std::set<unsigned> allowed;
    for (unsigned n = 0; n < found.length; ++n) allowed.insert(n);
    for (unsigned n = 0; n < found.data_bytes; ++n) allowed.insert(std::uint16_t(found.data + n));
    for (const auto& [kind, address] : accesses(plain_r.trace)) {
      EXPECT_EQ(kind, "rd") << plain_r.trace;
      EXPECT_TRUE(allowed.count(address)) << "reads " << std::hex << address << ": " << plain_r.trace;
    }
    const std::uint16_t after = c.regs.pc;
    const bool relative = found.length == 2 && after == std::uint16_t(2 + std::int8_t(code[1]));
    const bool absolute = found.length == 3 && after == std::uint16_t(code[1] | code[2] << 8);
    EXPECT_TRUE(after == found.length || relative || absolute) << "goes on at " << after;
    EXPECT_EQ(c.alt.af, 0x1111);
    EXPECT_EQ(c.alt.bc, 0x2222);
    EXPECT_EQ(c.alt.de, 0x3333);
    EXPECT_EQ(c.alt.hl, 0x4444);
    EXPECT_EQ(c.i, 0x3F);
    EXPECT_TRUE(c.iff1 && c.iff2);
    EXPECT_EQ(c.im, 1);
    EXPECT_FALSE(c.halted || c.hold_off || c.redispatch);
    // R counts the fetches and nothing reads it.
    const Outcome other_r = run(code, 0x5A);
    EXPECT_EQ(std::memcmp(&other_r.core->regs, &c.regs, sizeof c.regs), 0);
    EXPECT_EQ(other_r.core->r - 0x5A, c.r);
  }
  // The plain loads, ALU, rotate, BIT and jump forms.
  EXPECT_GT(accepted, 500);
}

struct Form {
  const char* name;
  std::vector<std::uint8_t> code;
  bool read_only;
};

TEST(ReadOnlyOps, TheWaitsOfGamesAndWhatEndsThem) {
  const Form forms[] = {
      {"JR $", {0x18, 0xFE}, true},
      {"JP nn", {0xC3, 0x18, 0x00}, true},
      {"JR Z,d", {0x28, 0xF9}, true},
      {"LD HL,nn", {0x21, 0x13, 0xC0}, true},
      {"BIT 0,(HL)", {0xCB, 0x46}, true},
      {"LD A,(nn)", {0x3A, 0x00, 0xC0}, true},
      {"OR A", {0xB7}, true},
      {"CP n", {0xFE, 0x01}, true},
      {"BIT 7,(IY+5)", {0xFD, 0xCB, 0x05, 0x7E}, true},
      {"LD A,(IX+5)", {0xDD, 0x7E, 0x05}, true},
      {"LD DE,(nn)", {0xED, 0x5B, 0x00, 0xC0}, true},
      {"DJNZ", {0x10, 0xFE}, false},
      {"LD (HL),A", {0x77}, false},
      {"LD (nn),A", {0x32, 0x00, 0xC0}, false},
      {"INC (HL)", {0x34}, false},
      {"SET 0,(HL)", {0xCB, 0xC6}, false},
      {"IN A,(n)", {0xDB, 0x7E}, false},
      {"OUT (n),A", {0xD3, 0xBF}, false},
      {"PUSH AF", {0xF5}, false},
      {"CALL nn", {0xCD, 0x00, 0x00}, false},
      {"RET", {0xC9}, false},
      {"RST 18h", {0xDF}, false},
      {"JP (HL)", {0xE9}, false},
      {"LD A,R", {0xED, 0x5F}, false},
      {"EI", {0xFB}, false},
      {"HALT", {0x76}, false},
      {"EXX", {0xD9}, false},
      {"LDIR", {0xED, 0xB0}, false},
  };
  const auto core = make_core();
  for (const Form& form : forms) {
    std::vector<std::uint8_t> code = form.code;
    code.resize(4, 0x00);
    EXPECT_EQ(read_only_op(core->regs, code.data()).length != 0, form.read_only) << form.name;
  }
}

}  // namespace
