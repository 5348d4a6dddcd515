// The Game Gear's link port (ports $01-$05): seven pins driven in parallel or
// shifted out serially, joined crosswise by the cable to the partner unit's
// port. In link mode it runs on its own co-thread, one CPU cycle a pass, and
// its clock keeps the shared counter that decides which unit runs next.
#pragma once

#include <cstdint>

#include "core/mmio.h"
#include "core/processor.h"

class System;
class Cpu;
class Bus;

class Gear2Gear final : public Processor, public Mmio {
 public:
  // How far unit 1 runs ahead of unit 2 in link time: unit 1's port takes
  // one off per CPU cycle, unit 2's adds one.
  static inline std::int64_t link_counter = 0;
  // Unit 2 starts 2.5 frames of 59,736 CPU cycles behind.
  static constexpr std::int64_t start_lead = 149340;

  Gear2Gear(System& unit, Cpu& cpu, Bus& bus);

  std::uint8_t read(unsigned device) override;
  void write(unsigned device, std::uint8_t value) override;

  // A level arriving from the partner's end of the cable, pin as sent there.
  void receive_pin(unsigned pin, bool level, bool serial);
  // The CPU's non-maskable line on a linked Game Gear: read and cleared.
  bool take_interrupt() {
    const bool request = interrupt_request;
    interrupt_request = false;
    return request;
  }
  int pin(int n) const { return (data >> n) & 1; }
  bool sending() const { return transmit_countdown || parallel_countdown; }

  // False when linked and the co-thread could not be had.
  bool power();
  [[noreturn]] void main();
  // CPU side: the port up to the CPU's time. A stretch in which no bit or
  // pin falls is counted here without running the co-thread.
  void catch_up();
  // Whether the port may send a bit or pins (and so hand over) on its way to
  // the CPU's time, `owed` units past its clock; always for the dot-by-dot
  // reference, which runs the port at every catch-up.
  bool may_act(std::int32_t owed) const;

  std::uint8_t data = 0x7F;
  std::uint8_t direction = 0xFF;  // 1: input; bit 7 arms the pin-6 interrupt
  std::uint8_t transmit = 0x00;
  std::uint8_t receive = 0xFF;
  std::uint8_t status = 0x04;
  std::uint16_t transmit_countdown = 0;  // CPU cycles to the next serial bit
  std::uint16_t parallel_countdown = 0;  // CPU cycles until the pins reach the cable
  std::uint16_t bit_period = 746;
  std::uint8_t bits_left = 0;
  std::uint8_t bits_received = 0;
  bool pin6_armed = false;
  bool reception_interrupt_allowed = true;
  bool interrupt_request = false;
  bool transmit_queued = false;
  std::uint8_t shift_register = 0;

 private:
  enum : std::uint8_t {
    TransmitBusy = 0x01,
    ByteReceived = 0x02,
    FramingError = 0x04,
    ReceptionInterrupt = 0x08,
    TransmitEnable = 0x10,
    ReceiveEnable = 0x20
  };

  void meet_partner();
  void write_transmit(std::uint8_t value);
  void write_serial_control(std::uint8_t value);
  void send_serial_bit();
  void present_pins();
  // Cycles the port runs before it stops for a bit or pin or reaches the CPU.
  std::uint32_t cycles_to_stop() const;
  static std::uint32_t cycles_to(std::int32_t target) { return std::uint32_t(-target + 2) / 3; }
  void pass_quietly(std::uint32_t cycles);

  System& unit_;
  Cpu& cpu_;
};
