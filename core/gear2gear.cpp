#include "core/gear2gear.h"

#include <algorithm>

#include "core/bus.h"
#include "core/cpu.h"
#include "core/system.h"
#include "core/unit_entry.h"
#include "core/vdp.h"

namespace {

// Where each pin sent at one end arrives at the other.
constexpr unsigned kCrossed[7] = {2, 3, 0, 1, 5, 4, 6};
constexpr std::uint16_t kBitPeriods[4] = {746, 1493, 2986, 11947};
constexpr std::uint16_t kParallelDelay = 30;
constexpr unsigned kSerialPin = 4;

}  // namespace

Gear2Gear::Gear2Gear(System& unit, Cpu& cpu, Bus& bus) : unit_(unit), cpu_(cpu) {
  for (unsigned device = Bus::GgLink; device < Bus::GgLink + 5; ++device) bus.attach_port(device, this);
}

bool Gear2Gear::power() {
  const bool made = create(UnitEntry<Gear2Gear>::bind(*this, unit_.id), 3);
  transmit_countdown = parallel_countdown = 0;
  bit_period = kBitPeriods[0];
  bits_left = bits_received = 0;
  transmit_queued = pin6_armed = false;
  reception_interrupt_allowed = true;
  interrupt_request = false;
  shift_register = 0;
  link_counter = start_lead;
  data = 0x7F;
  direction = 0xFF;
  transmit = 0x00;
  receive = 0xFF;
  // Without a partner on the cable every reception is a framing error.
  status = unit_.linked() ? 0x00 : FramingError;
  return made || !unit_.linked();
}

// Only a linked port has a partner to meet: unlinked, the port answers
// alone and its co-thread never runs.
void Gear2Gear::meet_partner() {
  if (!unit_.linked()) return;
  cpu_.synchronize_link();
  unit_.sync_link_partner();
}

std::uint8_t Gear2Gear::read(unsigned device) {
  meet_partner();
  switch (device - Bus::GgLink) {
    case 0: return data;
    case 1: return direction;
    case 2: return transmit;
    case 3:
      reception_interrupt_allowed = true;
      status &= std::uint8_t(~ByteReceived);
      return receive;
    default: return status;
  }
}

void Gear2Gear::write(unsigned device, std::uint8_t value) {
  meet_partner();
  switch (device - Bus::GgLink) {
    case 0:
      data = std::uint8_t((data & direction & 0x7F) | (value & ~direction & 0x7F) | (value & 0x80));
      parallel_countdown = kParallelDelay;
      break;
    case 1:
      if ((direction & 0x80) && !(value & 0x80)) pin6_armed = true;
      direction = value;
      break;
    case 2: write_transmit(value); break;
    case 3: break;  // the received byte is read only
    default: write_serial_control(value); break;
  }
}

void Gear2Gear::write_transmit(std::uint8_t value) {
  transmit = value;
  if (!(status & TransmitEnable)) return;
  if (bits_left) {
    transmit_queued = true;
    return;
  }
  shift_register = value;
  bits_left = 8;
  if (!transmit_countdown) transmit_countdown = bit_period;
  status |= TransmitBusy;
}

void Gear2Gear::write_serial_control(std::uint8_t value) {
  status = std::uint8_t((status & 0x07) | (value & 0xF8));
  if (status & ReceiveEnable) direction |= 0x20;
  if (status & TransmitEnable) direction &= std::uint8_t(~0x10);
  bit_period = kBitPeriods[status >> 6];
}

void Gear2Gear::receive_pin(unsigned sent_pin, bool level, bool serial) {
  if (sent_pin > 6) return;
  const unsigned p = kCrossed[sent_pin];
  if (serial && (status & ReceiveEnable)) {
    receive = std::uint8_t(receive << 1 | level);
    if (++bits_received == 8) {
      bits_received = 0;
      status |= ByteReceived;
      if ((status & ReceptionInterrupt) && reception_interrupt_allowed) {
        interrupt_request = true;
        reception_interrupt_allowed = false;
      }
    }
    return;
  }
  if (p == 6 && level != bool(pin(6)) && pin6_armed) {
    pin6_armed = false;
    interrupt_request = true;
  }
  data = std::uint8_t((data & ~(1u << p)) | unsigned(level) << p);
}

// Bytes go out most significant bit first.
void Gear2Gear::send_serial_bit() {
  unit_.sync_link_partner();
  unit_.partner->receive_link_pin(kSerialPin, shift_register & 0x80, true);
  if (bits_left == 1) {
    status &= std::uint8_t(~TransmitBusy);
    bits_left = 0;
    if (transmit_queued) {
      transmit_queued = false;
      bits_left = 8;
      transmit_countdown = bit_period;
      shift_register = transmit;
      status |= TransmitBusy;
    }
    return;
  }
  --bits_left;
  shift_register = std::uint8_t(shift_register << 1);
  transmit_countdown = bit_period;
}

void Gear2Gear::present_pins() {
  unit_.sync_link_partner();
  for (unsigned p = 0; p < 7; ++p)
    if (!(direction >> p & 1)) unit_.partner->receive_link_pin(p, data >> p & 1, false);
}

std::uint32_t Gear2Gear::cycles_to_stop() const {
  std::uint32_t cycles = clock < 0 ? cycles_to(clock) : 1;
  if (transmit_countdown) cycles = std::min<std::uint32_t>(cycles, transmit_countdown);
  if (parallel_countdown) cycles = std::min<std::uint32_t>(cycles, parallel_countdown);
  return cycles;
}

void Gear2Gear::pass_quietly(std::uint32_t cycles) {
  if (transmit_countdown) transmit_countdown = std::uint16_t(transmit_countdown - cycles);
  if (parallel_countdown) parallel_countdown = std::uint16_t(parallel_countdown - cycles);
  clock += std::int32_t(cycles * 3);
  link_counter += (unit_.id == 1 ? -1 : 1) * std::int64_t(cycles);
}

bool Gear2Gear::may_act(std::int32_t owed) const {
  const std::int32_t target = clock - owed;
  if (target >= 0) return false;
  const std::uint32_t cycles = cycles_to(target);
  return Vdp::every_dot || (transmit_countdown && transmit_countdown <= cycles) ||
         (parallel_countdown && parallel_countdown <= cycles);
}

// Nothing but the port's own co-thread could tell the counted stretch from
// one run there: it reads these fields afresh at every pass, and the partner
// sees the counter only at a handover, which follows a catch-up.
void Gear2Gear::catch_up() {
  if (clock >= 0) return;
  if (may_act(0))
    Processor::catch_up();
  else
    pass_quietly(cycles_to(clock));
}

// One CPU cycle a pass; a stretch with no bit or pin due passes in one go,
// the cycle on which one falls on its own, so every event and every
// handover sees the counter of its exact cycle.
void Gear2Gear::main() {
  for (;;) {
    pass_quietly(cycles_to_stop() - 1);
    if (transmit_countdown && --transmit_countdown == 0) send_serial_bit();
    if (parallel_countdown && --parallel_countdown == 0) present_pins();
    link_counter += unit_.id == 1 ? -1 : 1;
    add_cost(3, cpu_.thread);
  }
}
