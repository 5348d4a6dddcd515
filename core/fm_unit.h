// Runs unit 1's YM2413 on its own co-thread, one sample every 72 CPU cycles,
// and serves the FM ports $F0-$F2 (decoded only while FM is fitted).
#pragma once

#include <cstdint>

#include "core/mmio.h"

class System;
class Cpu;
class Bus;
class YM2413;

class FmUnit final : public Mmio {
 public:
  FmUnit(System& unit, Cpu& cpu, Bus& bus, YM2413& chip);

  std::uint8_t read(unsigned device) override;
  void write(unsigned device, std::uint8_t value) override;

  // False when unit 1's co-thread cannot be had; unit 2 has no FM co-thread.
  bool power();
  [[noreturn]] void main();

 private:
  System& unit_;
  Cpu& cpu_;
  YM2413& chip_;
};
