// The base of every chip that keeps time in a console unit: its co-thread and
// its clock balance against the unit's CPU, in clock units (a third of a CPU
// cycle). A chip whose clock is below 0 lags the CPU and may run; at 0 or more
// it has caught up and hands control back.
#pragma once

#include <cstdint>

#include "lib/cothread/cothread.h"

class Processor {
 public:
  static constexpr unsigned stack_size = 262144;

  Processor() = default;
  Processor(const Processor&) = delete;
  Processor& operator=(const Processor&) = delete;
  ~Processor() { cothread_delete(thread); }

  // A fresh co-thread at `entry` in place of the old one, clock 0. False (and
  // no co-thread) when no stack could be had.
  bool create(void (*entry)(), std::uint32_t multiplier) {
    cothread_delete(thread);
    thread = cothread_create(stack_size, entry);
    entry_point = entry;
    frequency = multiplier;
    clock = 0;
    return thread != nullptr;
  }

  // CPU side: lets the chip run until it has caught up.
  void catch_up() {
    if (clock < 0) cothread_switch(thread);
  }

  // Chip side, after a step worth `cost` units: back to the CPU once level.
  void add_cost(std::int32_t cost, cothread_t cpu) {
    clock += cost;
    if (clock >= 0) cothread_switch(cpu);
  }

  cothread_t thread = nullptr;
  // Where `thread` began: a state load starts the chip there again.
  void (*entry_point)() = nullptr;
  std::uint32_t frequency = 0;
  std::int32_t clock = 0;
};
