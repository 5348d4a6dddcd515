// The console's own I/O ports, answered by the CPU unit.
#include "core/bus.h"
#include "core/controllers.h"
#include "core/cpu.h"
#include "core/gear2gear.h"
#include "core/sn76489.h"
#include "core/system.h"
#include "core/unit_timing.h"
#include "core/vdp.h"

std::uint8_t Cpu::open_bus() const {
  if (unit_.system_type == SystemType::Sms && unit_.revision == 0) return bus_latch;
  return 0xFF;
}

std::uint8_t Cpu::read(unsigned device) {
  switch (device) {
    case Bus::VCounter: return vdp_.vcounter(line);
    case Bus::HCounter: return h_latch;
    case Bus::PortA: return read_port_a();
    case Bus::PortB: return read_port_b();
    case Bus::GgStart: return read_gg_start();
    default: return open_bus();
  }
}

void Cpu::write(unsigned device, std::uint8_t value) {
  if (device == Bus::IoControl) {
    write_io_control(value);
  } else if (device == Bus::VCounter || device == Bus::HCounter) {
    synchronize_psg();
    psg_.write_register(value);
  }
}

int Cpu::own_port() const { return unit_.id == 2 ? 1 : 0; }

int Cpu::pad(unsigned port, int input) const { return controllers_.read(port, input); }

std::uint8_t Cpu::read_port_a() {
  const int own = own_port();
  std::uint8_t a = std::uint8_t(pad(own, InputId::Up) | pad(own, InputId::Down) << 1 | pad(own, InputId::Left) << 2 |
                                pad(own, InputId::Right) << 3 | pad(own, InputId::A) << 4);
  const bool sg = unit_.system_type == SystemType::Sg1000;
  a |= (sg || (io_control & 0x01)) ? pad(own, InputId::B) << 5 : (port_a & 0x20);
  if (unit_.system_type == SystemType::GameGear)
    a |= std::uint8_t(unit_.link.pin(0) << 6 | unit_.link.pin(1) << 7);
  else
    a |= std::uint8_t(pad(1, InputId::Up) << 6 | pad(1, InputId::Down) << 7);
  return port_a = a;
}

std::uint8_t Cpu::read_port_b() {
  std::uint8_t b = port_b;
  if (unit_.system_type == SystemType::GameGear) {
    b = std::uint8_t((b & 0x78) | unit_.link.pin(2) | unit_.link.pin(3) << 1 | unit_.link.pin(4) << 2 |
                     unit_.link.pin(6) << 7);
    if (io_control & 0x04) b = std::uint8_t((b & ~0x08) | unit_.link.pin(5) << 3);
  } else {
    b = std::uint8_t((b & 0xF8) | pad(1, InputId::Left) | pad(1, InputId::Right) << 1 | pad(1, InputId::A) << 2);
    if (unit_.system_type == SystemType::Sg1000 || (io_control & 0x04))
      b = std::uint8_t((b & ~0x08) | pad(1, InputId::B) << 3);
  }
  return port_b = b;
}

std::uint8_t Cpu::read_gg_start() {
  const std::uint8_t start = std::uint8_t(pad(own_port(), InputId::Start) << 7);
  switch (unit_.region) {
    case Region::Japan: return start;
    case Region::Europe: return start | 0x60;
    default: return start | 0x40;
  }
}

void Cpu::latch_h_counter() {
  settle();
  unsigned s = h_position + half_unit;
  if (s == 0) s = UnitTiming::line_length;
  unsigned latch = (s - 1) / 4;
  if (latch > 0x93) latch += 0x55;
  h_latch = std::uint8_t(latch);
}

void Cpu::write_io_control(std::uint8_t value) {
  const std::uint8_t old = io_control;
  // TH-A (bit 1) or TH-B (bit 3) turning from output into input.
  if ((~old & value) & 0x0A) latch_h_counter();
  bool th_a = value & 0x20;
  bool th_b = value & 0x80;
  if (unit_.region == Region::Japan) {
    th_a = !th_a;
    th_b = !th_b;
  }
  if (!(value & 0x08)) port_b = std::uint8_t((port_b & ~0x80) | th_b << 7);
  if (!(value & 0x04)) port_b = std::uint8_t((port_b & ~0x08) | (value & 0x40) >> 3);
  if (!(value & 0x02)) port_b = std::uint8_t((port_b & ~0x40) | th_a << 6);
  if (!(value & 0x01)) port_a = std::uint8_t((port_a & ~0x20) | (value & 0x10) << 1);
  controllers_.io_control_changed(old, value);
  io_control = value;
}

void Cpu::set_th_input(unsigned port, bool high) {
  const std::uint8_t input_bit = port == 0 ? 0x02 : 0x08;
  if (port > 1 || !(io_control & input_bit)) return;
  const std::uint8_t level_bit = port == 0 ? 0x40 : 0x80;
  if (high) {
    port_b |= level_bit;
  } else {
    latch_h_counter();
    port_b &= std::uint8_t(~level_bit);
  }
}
