#include "core/cpu.h"

#include "core/bus.h"
#include "core/controllers.h"
#include "core/sn76489.h"
#include "core/system.h"
#include "core/unit_entry.h"
#include "core/unit_timing.h"
#include "core/vdp.h"
#include "core/vdp_bits.h"
#include "core/ym2413.h"

namespace {

// Line positions of the timing events, in clock units.
constexpr unsigned kFrameIrqPosition = 634;
constexpr unsigned kLineEndPosition = 636;
constexpr unsigned kLineIrqPosition = 638;
constexpr unsigned kLineLength = UnitTiming::line_length;

}  // namespace

Cpu::Cpu(System& unit, Bus& bus, Vdp& vdp, SN76489& psg, YM2413& fm, Controllers& controllers)
    : unit_(unit), vdp_(vdp), bus_(bus), psg_(psg), fm_(fm), controllers_(controllers) {
  for (unsigned device :
       {Bus::IoControl, Bus::VCounter, Bus::HCounter, Bus::PortA, Bus::PortB, Bus::GgStart, Bus::NoDevice})
    bus.attach_port(device, this);
}

bool Cpu::power() {
  const bool made = create(UnitEntry<Cpu>::bind(*this, unit_.id), 3);
  reset();
  im = 1;
  h_position = 0;
  line = 0;
  io_control = port_a = port_b = 0xFF;
  frame_irq = {};
  line_irq = {};
  nmi = {};
  h_latch = 0;
  visible_lines = 0;
  pause_level = true;
  half_unit = false;
  lines_per_frame_ = std::uint16_t(unit_.lines_per_frame());
  linked_ = unit_.linked();
  seen_mid_frame_ = linked_ && unit_.id == 2;
  if (linked_)
    nmi_source_ = NmiSource::Link;
  else if (unit_.system_type == SystemType::GameGear && !unit_.runs_as_sms())
    nmi_source_ = NmiSource::None;  // a Game Gear has no pause button
  else
    nmi_source_ = NmiSource::PauseButton;
  owed_units_ = 0;
  vdp_put_off_ = psg_put_off_ = {};
  refresh_event_horizon();
  return made;
}

// A catch-up to the CPU's time also takes the chip past any put off.
void Cpu::synchronize_vdp() {
  settle();
  vdp_put_off_.due = false;
  vdp_.catch_up();
}
void Cpu::synchronize_psg() {
  settle();
  psg_put_off_.due = false;
  psg_.catch_up();
}
void Cpu::synchronize_fm() {
  settle();
  fm_.catch_up();
}
void Cpu::synchronize_link() {
  settle();
  ++turns_;  // the partner may run, and the host through it
  unit_.link.catch_up();
}

// The chip runs as if the units charged since the put-off catch-up were not
// there yet, so it stops where that catch-up would have stopped it and goes
// on lagging by them. Catching a chip up at its last owed point leaves it as
// catching it up at every one of them would (a chip runs to a clock, not in
// steps of the catch-ups).
void Cpu::catch_up_put_off(Processor& chip, PutOff& owed) {
  if (!owed.due) return;
  owed.due = false;
  const std::int32_t since = owed.clock - chip.clock;
  chip.clock = owed.clock;
  chip.catch_up();
  chip.clock -= since;
}

bool Cpu::fm_clocked() const { return unit_.fm && fm_.thread; }

void Cpu::catch_up_vdp_to_line_event() { catch_up_put_off(vdp_, vdp_put_off_); }

// Before the host sees the unit: at a save point and at the frame's end.
void Cpu::catch_up_everything_put_off() {
  catch_up_put_off(vdp_, vdp_put_off_);
  catch_up_put_off(psg_, psg_put_off_);
}

// The line events' catch-up of the video chip. Only a waiting register write
// changes what the CPU reads from the chip (its registers, layout and
// interrupt enables), and only a line the chip sends its frame at or starts
// the next one at (where a new layout takes effect) shows the host anything;
// otherwise the catch-up waits for the next port access or the frame's end.
// Nothing on a linked partner sees this unit's chip; the host reads the
// second unit's memory mid-frame, which only a waiting access changes. The
// dot-by-dot reference puts nothing off.
void Cpu::catch_up_vdp_at_line_event() {
  if (vdp_may_change())
    synchronize_vdp();
  else
    put_off(vdp_, vdp_put_off_);
}

bool Cpu::vdp_may_change() const {
  if ((seen_mid_frame_ && vdp_.access_waiting()) || Vdp::every_dot || vdp_.register_write_waiting()) return true;
  if (vdp_.clock >= 0) return false;
  // The last line the chip can reach, a line to spare for its dot.
  const unsigned reach = vdp_.line + unsigned(-vdp_.clock) / kLineLength + 2;
  const unsigned bottom = unsigned(vdp_.height) + vdp_.bottom_border;
  if (vdp_.line < bottom) return reach >= bottom;
  return !vdp_.frame_sent || reach >= lines_per_frame_;
}

// The sound chip keeps time for its samples only: nothing reads it but a
// write to it, a save and the host at the frame's end. Two sources keep
// their samples interleaved line by line: the FM chip's, and a linked
// pair's, whose second unit sends its samples within its own lines.
void Cpu::catch_up_sound_at_line_end() {
  if (linked_ || fm_clocked() || Vdp::every_dot) {
    synchronize_psg();
    synchronize_fm();
    return;
  }
  put_off(psg_, psg_put_off_);
}

void Cpu::settle() {
  const std::uint32_t units = owed_units_;
  if (!units) return;
  owed_units_ = 0;
  charge_chips(units);
  if (units < event_horizon_) {
    // Short of the next event (a settle for a port access, say): the position
    // moves on and the event comes as much nearer.
    const std::uint32_t total = units + half_unit;
    half_unit = total & 1;
    h_position = std::uint16_t(h_position + 2 * (total >> 1));
    event_horizon_ -= units;
    return;
  }
  advance(units);
  refresh_event_horizon();
}

// Exact across settles: a line counts on at its end event, before the
// position wraps.
std::uint32_t Cpu::units_into_frame() const {
  const int lines_begun = int(line) - (h_position >= kLineEndPosition ? 1 : 0);
  return std::uint32_t(lines_begun * int(kLineLength) + h_position + half_unit) + owed_units_;
}

void Cpu::charge_chips(std::uint32_t units) {
  const std::int32_t charge = static_cast<std::int32_t>(units);
  vdp_.clock -= charge;
  psg_.clock -= charge;
  // A linked Game Gear clocks its link port; otherwise the FM chip is clocked
  // only while fitted, and only unit 1 has one.
  if (linked_)
    unit_.link.clock -= charge;
  else if (fm_clocked())
    fm_.clock -= charge;
}

namespace {

// The first line position at or after which the next event lies.
unsigned next_event_position(unsigned position) {
  if (position < kFrameIrqPosition) return kFrameIrqPosition;
  if (position < kLineEndPosition) return kLineEndPosition;
  if (position < kLineIrqPosition) return kLineIrqPosition;
  return kLineLength;
}

}  // namespace

// Every chip has been charged for all of `units` before the first event:
// events within one clock call have always seen the whole call charged.
void Cpu::advance(std::uint32_t units) {
  const std::uint32_t total = units + half_unit;
  half_unit = total & 1;
  std::uint32_t dots = total >> 1;
  while (dots) {
    if (controllers_.per_dot) {
      controllers_.step_dot(*this);
      h_position += 2;
      --dots;
      if (h_position >= kFrameIrqPosition) dot_event();
      continue;
    }
    // The positions between the events change nothing: cross them at once.
    const unsigned next = next_event_position(h_position);
    const std::uint32_t run = std::min<std::uint32_t>(dots, (next - h_position) / 2);
    h_position = std::uint16_t(h_position + 2 * run);
    dots -= run;
    if (h_position == next) dot_event();
  }
}

// A settle is due once the counted units (with the carried half unit) reach
// the next event's dot; with per-dot peripherals at every call.
std::uint32_t Cpu::event_horizon() const {
  if (controllers_.per_dot) return 0;
  return next_event_position(h_position) - h_position - half_unit;
}

void Cpu::dot_event() {
  switch (h_position) {
    case kFrameIrqPosition: frame_irq_poll(); break;
    case kLineEndPosition: line_end(); break;
    case kLineIrqPosition:
      if (unit_.system_type != SystemType::Sg1000) line_irq_poll();
      break;
    case kLineLength:
      catch_up_sound_at_line_end();
      h_position = 0;
      break;
    default: break;
  }
}

void Cpu::frame_irq_poll() {
  const unsigned height = vdp_.height;
  if (!active_height(height) || line != height) return;
  frame_irq.pending = true;
  synchronize_vdp();
  vdp_.status |= VdpStatus::FrameIrq;
  if (frame_irq.enabled) frame_irq.asserted = true;
}

void Cpu::line_end() {
  if (linked_) {
    synchronize_link();
    unit_.sync_link_partner();
  }
  catch_up_vdp_at_line_event();
  if (vdp_.line_region(line) == Vdp::Blanking)
    visible_lines = 0;
  else
    ++visible_lines;
  if (++line == lines_per_frame_) {
    port_b |= 0x10;  // RESET released
    if (unit_.id == 1) {
      catch_up_everything_put_off();
      ++turns_;
      unit_.yield_to_host();
    }
    line = 0;
  }
  if (line == lines_per_frame_ - 1) nmi_poll();
}

void Cpu::line_irq_poll() {
  const unsigned height = vdp_.height;
  if (active_height(height) && line <= height) {
    if (line_irq.counter-- != 0) return;
    catch_up_vdp_at_line_event();
    line_irq.counter = vdp_.reg[kLineCounterRegister];
    line_irq.pending = true;
    if (line_irq.enabled) line_irq.asserted = true;
    return;
  }
  catch_up_vdp_at_line_event();
  line_irq.counter = vdp_.reg[kLineCounterRegister];
}

void Cpu::nmi_poll() {
  if (nmi_source_ != NmiSource::PauseButton) return;
  const bool level = !(unit_.host().input_state(2, DeviceKind::Pause, InputId::Pause) & 1);
  if (!level && pause_level) nmi.pending = true;
  pause_level = level;
}

void Cpu::press_reset() {
  if (unit_.system_type == SystemType::Sg1000 || (unit_.system_type == SystemType::Sms && unit_.revision == 0))
    port_b &= ~0x10;
}
