// Stand-in for the video chip until the real one is joined to the unit. It
// keeps the chip's timing (342 dots a line, columns of eight dots with the
// save-point stop, the 192-line layouts), its registers, the status flags
// and the interrupt enables, and the V counter; it draws nothing.
#pragma once

#include <cstdint>

#include "core/mmio.h"
#include "core/processor.h"

class System;
class Cpu;
class Bus;
class MemMap;

class Vdp final : public Mmio, public Processor {
 public:
  Vdp(System& unit, Cpu& cpu, Bus& bus, MemMap& video_ram);

  std::uint8_t read(unsigned device) override;
  void write(unsigned device, std::uint8_t value) override;

  bool power();
  [[noreturn]] void main();

  std::uint8_t vcounter(unsigned line) const;
  // 0 active display, 1 bottom border, 2 vertical blanking, 3 top border.
  int line_region(unsigned line) const;

  std::uint8_t reg[11] = {};
  std::uint8_t status = 0;
  std::uint8_t height = 192;
  std::uint8_t top_border = 27;
  std::uint8_t bottom_border = 24;
  std::uint8_t blanking_lines = 19;
  std::uint16_t line = 0;
  std::uint16_t dot = 0;
  bool stop_at_column = false;

 private:
  void write_register(unsigned number, std::uint8_t value);
  void step_dot();
  void end_line();

  System& unit_;
  Cpu& cpu_;
  MemMap& video_ram_;
  bool second_byte_ = false;
  std::uint16_t command_ = 0;
  std::uint8_t read_buffer_ = 0;
  std::uint8_t cram_[32] = {};
};
