// Loops that only wait. From the registers at a loop's start, a pass of
// instructions that read only plain memory (no store, no port, no stack, no
// window, no cheat code) and end at that start with the same registers is a
// pass the processor makes again and again, alike in every byte it reads,
// clock unit it spends and fetch R counts, as long as memory stays as it is
// and no interrupt is taken. Nothing but the processor stores to memory
// while it runs; the host may while it holds the unit, and each such turn
// ends what was found.
#include "core/bus.h"
#include "core/cpu.h"
#include "core/system.h"
#include "core/z80/read_only_ops.h"

namespace {

// Longer passes are not the waits of games, and a look at them costs more.
constexpr unsigned kPassInstructions = 16;

}  // namespace

// A first look that finds other registers than the last is followed by a
// second at the next jump: a loop closed by one jump is caught there.
void Cpu::look_at_jump() {
  jumps_to_look_ = jumps_between_looks;
  const std::uint64_t now = main_registers();
  const bool second = second_look_;
  second_look_ = false;
  if (now == last_jump_) {
    came_back_unchanged();
    return;
  }
  last_jump_ = now;
  if (!second) {
    jumps_to_look_ = 1;
    second_look_ = true;
  }
}

void Cpu::came_back_unchanged() {
  if (watching_ || loop_step_by_step) return;
  const bool known = idle_loop_.units && idle_loop_.turns == turns_ && same_registers(idle_loop_.start, regs);
  if (!known) {
    if (refused_turns_ == turns_ && refused_start_ == regs.pc) return;
    const std::uint16_t start = regs.pc;
    const std::uint64_t turns = turns_;
    watching_ = true;
    const bool found = watch_one_pass();
    watching_ = false;
    if (!found) {
      refused_start_ = start;
      refused_turns_ = turns;
      return;
    }
  }
  jumps_to_look_ = 1;  // every pass of a loop it knows
  pass_idle_loop();
}

// Runs the pass from the start just jumped to, one instruction at a
// time, while each only reads plain memory and no interrupt is due before
// it; the loop waits when the pass comes back to its start with the
// registers it left with, nothing else having run.
bool Cpu::watch_one_pass() {
  const Z80State::Bank start = regs;
  const std::uint8_t r_before = r;
  const std::uint64_t turns = turns_;
  const std::uint32_t begun = units_into_frame();  // a frame's end is a turn
  for (unsigned n = 0; n < kPassInstructions; ++n) {
    if (unit_.schedule.sync_state == UnitSchedule::SaveRequested || nmi_pending || (iff1 && irq_pending) ||
        !next_only_reads())
      return false;
    run_one_instruction();
    if (turns_ != turns) return false;
    if (regs.pc != start.pc) continue;
    if (!same_registers(regs, start)) return false;
    idle_loop_ = {start, turns, units_into_frame() - begun, std::uint8_t((r - r_before) & 0x7F)};
    return true;
  }
  return false;
}

bool Cpu::next_only_reads() const {
  std::uint8_t code[4] = {};
  unsigned plain = 0;
  for (; plain < 4; ++plain) {
    const std::uint8_t* byte = bus_.plain_byte(std::uint16_t(regs.pc + plain));
    if (!byte) break;
    code[plain] = *byte;
  }
  const ReadOnlyOp op = read_only_op(regs, code);
  if (!op.length || op.length > plain) return false;
  for (unsigned i = 0; i < op.data_bytes; ++i)
    if (!bus_.plain_byte(std::uint16_t(op.data + i))) return false;
  return true;
}

// The passes short of the next event, under the guards of a halted
// processor's steps, and while the requests the last poll left are those
// the lines show: every pass then polls the same and takes no interrupt.
// Never past a save point: one requested is taken at the next boundary.
void Cpu::pass_idle_loop() {
  const bool requested = frame_irq.asserted | line_irq.asserted;
  if (unit_.schedule.sync_state == UnitSchedule::SaveRequested || owed_units_ >= event_horizon_ ||
      !lines_wait_for_event() || nmi_pending || irq_pending != requested)
    return;
  const std::uint32_t passes = (event_horizon_ - owed_units_ - 1) / idle_loop_.units;
  if (!passes) return;
  owed_units_ += passes * idle_loop_.units;
  count_r(passes * idle_loop_.fetches);
  loop_passes_skipped += passes;
}
