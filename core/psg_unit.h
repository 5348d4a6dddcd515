// Runs the unit's SN76489 on its own co-thread, in steps of 16 CPU cycles up
// to each point the CPU catches it up, hands its samples to the host and
// serves the Game Gear's stereo port $06.
#pragma once

#include <cstdint>

#include "core/mmio.h"

class System;
class Cpu;
class Bus;
class SN76489;

class PsgUnit final : public Mmio {
 public:
  PsgUnit(System& unit, Cpu& cpu, Bus& bus, SN76489& chip);

  std::uint8_t read(unsigned device) override;
  void write(unsigned device, std::uint8_t value) override;

  // False when the chip's co-thread or sample buffers cannot be had.
  bool power();
  [[noreturn]] void main();

 private:
  System& unit_;
  Cpu& cpu_;
  SN76489& chip_;
};
