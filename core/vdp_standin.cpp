/*
 * Keeps the video chip's port interface, registers and dot timing, but draws nothing. The
 * constructor attaches both video ports to the bus, and power() creates the co-thread, clears both
 * memories, loads the power-on registers and picks the border sizes by layout. main() runs as that
 * co-thread. Before each of 32 eight-dot columns it asks the schedule whether to stop at the
 * column. step_dot() moves the dot, line and clock forward, and hands control to the CPU's thread
 * once the clock is no longer negative. read() and write() call catch_up() first.
 */
#include "core/vdp_standin.h"

#include "core/bus.h"
#include "core/cpu.h"
#include "core/system.h"
#include "core/unit_entry.h"

namespace {

constexpr std::uint8_t kPowerRegisters[11] = {0x36, 0x80, 0xFF, 0xFF, 0xFF, 0xFF, 0xFB, 0x00, 0x00, 0x00, 0xFF};

}  // namespace

Vdp::Vdp(System& unit, Cpu& cpu, Bus& bus, MemMap& video_ram) : unit_(unit), cpu_(cpu), video_ram_(video_ram) {
  bus.attach_port(Bus::VideoData, this);
  bus.attach_port(Bus::VideoControl, this);
}

bool Vdp::power() {
  const bool made = create(UnitEntry<Vdp>::bind(*this, unit_.id), 2);
  stop_at_column = false;
  for (std::uint32_t i = 0; i < video_ram_.size(); ++i) video_ram_.write(i, 0);
  for (std::uint8_t& c : cram_) c = 0;
  for (unsigned i = 0; i < 11; ++i) reg[i] = kPowerRegisters[i];
  second_byte_ = false;
  command_ = 0;
  read_buffer_ = 0;
  status = 0;
  height = 192;
  if (unit_.european_layout()) {
    top_border = 54;
    bottom_border = 48;
  } else {
    top_border = 27;
    bottom_border = 24;
  }
  blanking_lines = 19;
  line = dot = 0;
  cpu_.line_irq.set_enabled(reg[0] & 0x10);
  return made;
}

int Vdp::line_region(unsigned n) const {
  const unsigned active = height, bottom = active + bottom_border, blanking = bottom + blanking_lines;
  if (n < active) return 0;
  if (n < bottom) return 1;
  if (n < blanking) return 2;
  return 3;
}

std::uint8_t Vdp::vcounter(unsigned n) const {
  if (unit_.european_layout()) return std::uint8_t(n > 0xF2 ? n - 57 : n);
  return std::uint8_t(n > 0xDA ? n - 6 : n);
}

std::uint8_t Vdp::read(unsigned device) {
  catch_up();
  second_byte_ = false;
  if (device == Bus::VideoControl) {
    // Reading the control port returns the status with its low five bits set, then clears the
    // status and acknowledges both interrupts.
    const std::uint8_t value = status | 0x1F;
    status = 0;
    cpu_.frame_irq.acknowledge();
    cpu_.line_irq.acknowledge();
    return value;
  }
  // Data reads return the byte fetched earlier and prefetch the next one. The address wraps within
  // 14 bits and the two code bits are kept, so 0x3FFF steps to 0x0000.
  const std::uint8_t value = read_buffer_;
  read_buffer_ = video_ram_.read(command_ & 0x3FFF);
  command_ = std::uint16_t((command_ & 0xC000) | ((command_ + 1) & 0x3FFF));
  return value;
}

void Vdp::write(unsigned device, std::uint8_t value) {
  catch_up();
  if (device == Bus::VideoData) {
    second_byte_ = false;
    // Code 3 writes colour RAM at the address's low five bits; the other codes write video RAM.
    if ((command_ >> 14) == 3)
      cram_[command_ & 0x1F] = value;
    else
      video_ram_.write(command_ & 0x3FFF, value);
    read_buffer_ = value;
    command_ = std::uint16_t((command_ & 0xC000) | ((command_ + 1) & 0x3FFF));
    return;
  }
  // The first control byte fills the low byte of the command, and the second fills the high byte.
  // For example, 0x36 then 0x80 gives 0x8036: code 2, register 0, value 0x36.
  if (!second_byte_) {
    command_ = std::uint16_t((command_ & 0xFF00) | value);
    second_byte_ = true;
    return;
  }
  second_byte_ = false;
  command_ = std::uint16_t(value << 8 | (command_ & 0xFF));
  switch (command_ >> 14) {
    case 0:
      read_buffer_ = video_ram_.read(command_ & 0x3FFF);
      command_ = std::uint16_t((command_ & 0xC000) | ((command_ + 1) & 0x3FFF));
      break;
    case 2: write_register(value & 0x0F, std::uint8_t(command_)); break;
    default: break;
  }
}

void Vdp::write_register(unsigned number, std::uint8_t value) {
  // The register number can reach 15 from a control write; numbers above 10 are ignored.
  if (number > 10) return;
  reg[number] = value;
  if (number == 0) cpu_.line_irq.set_enabled(value & 0x10);
  if (number == 1) cpu_.frame_irq.set_enabled(value & 0x20);
}

void Vdp::main() {
  for (;;) {
    for (unsigned column = 0; column < 32; ++column) {
      unit_.schedule.video_column(stop_at_column);
      for (int i = 0; i < 8; ++i) step_dot();
    }
    while (dot != 0) step_dot();
  }
}

void Vdp::step_dot() {
  // The line count advances at dot 318, while the dot itself wraps at 342. Each dot costs two
  // clock units.
  if (++dot == 318) end_line();
  if (dot == 342) dot = 0;
  clock += 2;
  if (clock >= 0) unit_.schedule.video_caught_up(clock, cpu_.thread);
}

void Vdp::end_line() {
  if (++line == cpu_.lines_per_frame()) line = 0;
}
