// The FM sound unit of the Japanese Master System as a chip of the console
// unit: a co-thread that produces one sample every 72 CPU cycles.
#pragma once

#include <cstdint>

#include "core/processor.h"
#include "core/ym2413_core.h"

class YM2413 : public Processor, public YM2413CORE {
 public:
  static constexpr int cycles_per_sample = 72;
  static constexpr std::int32_t sample_cost = cycles_per_sample * 3;  // clock units

  // Samples a second at a CPU clock: 49,716 at 3,579,545 Hz, 49,262 at
  // 3,546,893 Hz (European consoles). The host resamples from this rate.
  static constexpr double sample_rate(long cpu_clock) { return double(cpu_clock) / cycles_per_sample; }

  // The chip's save-state block: the core's fields, then the address latch
  // and the clock.
  void serialize(Serializer& s);

  uint8_t address = 0;
};
