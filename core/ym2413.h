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

  // Samples a second in a unit of `region` (as resolved at load): 49,716 at
  // 3,579,545 Hz, 49,262 on a European console's 3,546,893 Hz. The host
  // resamples from this rate, set again at every cartridge start.
  static double sample_rate(int region);
  // The CPU clock of a unit of `region`, which the chip divides.
  static long clock_rate(int region);

  // The chip's save-state block: the core's fields, then the address latch
  // and the clock.
  void serialize(Serializer& s);

  uint8_t address = 0;
};
