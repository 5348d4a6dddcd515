// A Z80 on flat RAM that logs every clock call, memory and port access and
// interrupt poll, so tests can check an instruction's bus sequence against
// its timing row.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "core/z80/core_z80.h"

struct Out_of_cycles {};

class Trace_core final : public Core_z80 {
 public:
  Trace_core() {
    reset();
    im = 1;
  }

  void load(uint16_t at, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) ram[at++] = b;
  }

  uint8_t mem_read(uint16_t address) override {
    log_access("rd", address, 4);
    return ram[address];
  }
  void mem_write(uint16_t address, uint8_t value) override {
    log_access("wr", address, 4);
    ram[address] = value;
  }
  uint8_t port_in(uint8_t port) override {
    log_access("in", port, 2);
    return ports_in[port];
  }
  void port_out(uint8_t port, uint8_t value) override {
    log_access("out", port, 2);
    outputs.push_back({port, value});
    if (on_out) on_out(port, value);
  }
  void add_clocks(uint8_t n) override {
    if (n < 1 || n > 7) bad_clock_call = true;
    cycle += n;
    pending_spend += n;
    if (cycle > budget) throw Out_of_cycles{};
  }
  bool irq_line() override {
    flush_spend();
    trace << " P";
    ++polls;
    return cycle >= irq_from && cycle < irq_until;
  }
  bool nmi_line() override {
    if (cycle >= nmi_at) {
      nmi_at = UINT64_MAX;
      return true;
    }
    return false;
  }
  uint8_t data_bus() override { return bus_override ? bus_value : Core_z80::data_bus(); }

  // The canonical sequence so far: spends merged, accesses with their
  // address in hex, as the timing rows write them.
  std::string sequence() {
    flush_spend();
    std::string s = trace.str();
    return s.empty() ? s : s.substr(1);
  }
  void clear_trace() {
    trace.str("");
    pending_spend = 0;
    cycle = 0;
    polls = 0;
    outputs.clear();
  }

  // Runs whole instructions until PC reaches `pc` or the budget ends.
  void run_to(uint16_t pc, uint64_t max_cycles = 100000) {
    budget = cycle + max_cycles;
    while (regs.pc != pc) run_instruction();
    budget = UINT64_MAX;
  }

  static Handler fallback_entry() { return &Trace_core::op_prefix_fallback; }

  std::array<uint8_t, 65536> ram{};
  std::array<uint8_t, 256> ports_in{};
  std::vector<std::pair<uint8_t, uint8_t>> outputs;
  uint64_t cycle = 0;
  uint64_t budget = UINT64_MAX;
  uint64_t irq_from = UINT64_MAX;  // the maskable line is asserted in [irq_from, irq_until)
  uint64_t irq_until = UINT64_MAX;
  uint64_t nmi_at = UINT64_MAX;  // cycle an NMI edge arrives
  bool bus_override = false;
  uint8_t bus_value = 0xFF;
  int polls = 0;
  bool bad_clock_call = false;
  std::function<void(uint8_t port, uint8_t value)> on_out;

 private:
  void flush_spend() {
    if (pending_spend) trace << ' ' << pending_spend;
    pending_spend = 0;
  }
  void log_access(const char* kind, unsigned address, int digits) {
    flush_spend();
    char buf[16];
    std::snprintf(buf, sizeof buf, " %s %0*X", kind, digits, address);
    trace << buf;
  }

  std::ostringstream trace;
  unsigned pending_spend = 0;
};
