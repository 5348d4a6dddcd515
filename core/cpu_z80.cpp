// The unit's processor: the instruction set bound to the Cpu as its host,
// its instruction loop and the operations it reaches in every instruction
// (memory, ports, the interrupt lines), in one place so that the handlers
// and the loop inline them (they are used nowhere else).
#include "core/cpu.h"

#include "core/bus.h"
#include "core/gear2gear.h"
#include "core/system.h"
#include "core/vdp.h"
#include "core/z80/z80_engine.h"

void Cpu::main() {
  // The peripherals may have changed since the last settle (a new power or
  // load), and nothing found of a loop before holds.
  refresh_event_horizon();
  ++turns_;
  watching_ = false;
  for (;;) {
    // A parked CPU leaves the chips' clocks and its position up to date.
    if (unit_.schedule.sync_state == UnitSchedule::SaveRequested) [[unlikely]] {
      settle();
      catch_up_everything_put_off();
      ++turns_;
      unit_.schedule.cpu_boundary();
    }
    run_instruction();
  }
}

void Cpu::run_one_instruction() { run_instruction(); }

[[gnu::always_inline]] inline std::uint8_t Cpu::mem_read(std::uint16_t address) { return bus_.read(address); }
[[gnu::always_inline]] inline void Cpu::mem_write(std::uint16_t address, std::uint8_t value) {
  bus_.write(address, value);
}
// A port device may look at the time (the counters, the chips it catches up).
std::uint8_t Cpu::port_in(std::uint8_t port) {
  settle();
  put_off_looks();
  return bus_.port_read(port);
}
void Cpu::port_out(std::uint8_t port, std::uint8_t value) {
  settle();
  put_off_looks();
  bus_.port_write(port, value);
}

// Both lines are asked every instruction: the usual answer takes no call
// and no saved register, the rest is a function of its own.
[[gnu::always_inline]] inline bool Cpu::irq_line() {
  // Only a register write waiting in the video chip's pipeline can change
  // the line before the next catch-up: otherwise the chip runs on later.
  if (vdp_.register_write_waiting()) [[unlikely]]
    return irq_line_after_catch_up();
  return frame_irq.asserted | line_irq.asserted;
}

// The event just past may have raised a line after the last poll: then the
// next poll must see it. Otherwise a line changes only at an event or in a
// catch-up a poll makes (a register write waiting in the video chip, a link
// port sending).
bool Cpu::lines_wait_for_event() const {
  if (vdp_.register_write_waiting() || (iff1 && (frame_irq.asserted | line_irq.asserted))) return false;
  switch (nmi_source_) {
    case NmiSource::PauseButton: return !nmi.pending;
    case NmiSource::Link: return !unit_.link.sending() && !unit_.link.interrupt_request;
    case NmiSource::None: break;
  }
  return true;
}

bool Cpu::irq_line_after_catch_up() {
  synchronize_vdp();
  return frame_irq.asserted | line_irq.asserted;
}

[[gnu::always_inline]] inline bool Cpu::nmi_line() {
  if (nmi_source_ != NmiSource::PauseButton) [[unlikely]]
    return nmi_line_without_button();
  const bool request = nmi.pending;
  nmi.pending = false;
  return request;
}

bool Cpu::nmi_line_without_button() {
  if (nmi_source_ == NmiSource::None) return false;
  // Only a bit or pin leaving by the CPU's time can hand over to the partner
  // and bring an interrupt back; otherwise the port's catch-up changes
  // nothing the line shows and waits for the next handover point.
  if (unit_.link.sending() && unit_.link.may_act(std::int32_t(owed_units_))) synchronize_link();
  return unit_.link.take_interrupt();
}

template class Z80Engine<Cpu>;
