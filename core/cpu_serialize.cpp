#include "core/cpu.h"
#include "core/system.h"
#include "core/unit_timing.h"
#include "core/z80/serializer.h"

void Cpu::serialize(Serializer& s) {
  settle();
  Z80State::serialize(s);
  s.int16(visible_lines);
  s.boolean(pause_level);
  s.int16(line);
  s.int16(h_position);
  s.boolean(half_unit);
  s.ubyte(io_control);
  s.ubyte(port_a);
  s.ubyte(port_b);
  s.ubyte(h_latch);
  for (Interrupt* source : {static_cast<Interrupt*>(&frame_irq), static_cast<Interrupt*>(&line_irq), &nmi}) {
    s.boolean(source->pending);
    s.boolean(source->enabled);
    s.boolean(source->asserted);
    if (source == &line_irq) s.ubyte(line_irq.counter);
  }
  s.int32(clock);
  if (s.mode() != Serializer::Load) return;
  // The region came in with the unit's block; a line past the frame's end or
  // a position between two dots would never meet the events that end them.
  lines_per_frame_ = std::uint16_t(unit_.lines_per_frame());
  if (line >= lines_per_frame_) line = 0;
  h_position = std::uint16_t((h_position & ~1u) % UnitTiming::line_length);
  vdp_put_off_ = psg_put_off_ = {};  // owed to the chips as they were
  refresh_event_horizon();
}
