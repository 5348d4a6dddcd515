// The unit's Z80 with everything it times: memory and port access through the
// bus, the master clock (dots, lines, frames), the frame, line and pause
// interrupts, the H latch and the console's own I/O ports.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/mmio.h"
#include "core/processor.h"
#include "core/z80/core_z80.h"

class System;
class Bus;
class Vdp;
class SN76489;
class YM2413;
class Controllers;
class Serializer;

class Cpu final : public Z80Engine<Cpu>, public Mmio, public Processor {
  // Clock units counted since the last settle, and the count at which the
  // next one is due; first, so that the clock operation finds them at once.
  std::uint32_t owed_units_ = 0;
  std::uint32_t event_horizon_ = 0;

 public:
  // One interrupt source. The video chip writes `enabled` (asserted follows
  // it while pending) and clears pending and asserted when its status is read.
  struct Interrupt {
    bool pending = false;
    bool enabled = false;
    bool asserted = false;
    void set_enabled(bool on) {
      enabled = on;
      if (pending) asserted = on;
    }
    void acknowledge() { pending = asserted = false; }
  };
  struct LineIrq : Interrupt {
    std::uint8_t counter = 0xFF;
  };

  Cpu(System& unit, Bus& bus, Vdp& vdp, SN76489& psg, YM2413& fm, Controllers& controllers);

  // The clock operation only counts: the chips' clocks, the position and the
  // line events follow in one go once the count reaches the next event (a
  // line position, or every dot while a peripheral is stepped per dot), and
  // before anything looks at them.
  [[gnu::always_inline]] void add_clocks(std::uint8_t cycles) {
    owed_units_ += cycles * 3u;
    if (owed_units_ >= event_horizon_) [[unlikely]]
      settle();
  }

  // Halted, the processor only counts steps of `cycles` and polls the
  // lines. While nothing they show wakes it and nothing can change them
  // before the next event, the steps short of that event pass here at once,
  // as they would have one by one; the count passed.
  std::uint32_t pass_halted_steps(std::uint8_t cycles) {
    if (halt_step_by_step || owed_units_ >= event_horizon_ || !lines_wait_for_event()) return 0;
    const std::uint32_t step = cycles * 3u;
    const std::uint32_t steps = (event_horizon_ - owed_units_ - 1) / step;
    owed_units_ += steps * step;
    return steps;
  }
  // The tests' reference: a halted processor steps one step at a time.
  static inline bool halt_step_by_step = false;

  // A loop that only reads and leaves the registers as it found them
  // repeats itself until an interrupt is taken or the host changes memory:
  // its passes short of the next event go by at once, each counted as it
  // would have been. The engine tells of every JR and JP it takes; the unit
  // looks at two in a row now and then (at each while it knows of such a
  // loop), and at the same registers they are worth a closer look.
  [[gnu::always_inline]] void jump_taken() {
    if (--jumps_to_look_ == 0) [[unlikely]]
      look_at_jump();
  }
  // The instruction an IM 0 acceptance takes from the bus runs inside the
  // service, where no look may start: a jump it makes keeps the main
  // registers, which then differ from those of the last look.
  void interrupt_taken() {
    ++turns_;
    last_jump_ = main_registers() ^ 1;
  }
  // The tests' reference: every pass of such a loop runs; and how many passes
  // went by at once.
  static inline bool loop_step_by_step = false;
  std::uint64_t loop_passes_skipped = 0;

  std::uint8_t mem_read(std::uint16_t address);
  void mem_write(std::uint16_t address, std::uint8_t value);
  std::uint8_t port_in(std::uint8_t port);
  void port_out(std::uint8_t port, std::uint8_t value);
  bool irq_line();
  bool nmi_line();

  std::uint8_t read(unsigned device) override;
  void write(unsigned device, std::uint8_t value) override;

  // False when the co-thread's stack cannot be had.
  bool power();
  void press_reset();
  // The processor, the line timing, the ports and the interrupt sources.
  void serialize(Serializer& s);
  void set_th_input(unsigned port, bool high);
  std::uint8_t open_bus() const;
  [[noreturn]] void main();

  void synchronize_vdp();
  void synchronize_psg();
  void synchronize_fm();
  void synchronize_link();
  // Brings the video chip to where the line events last caught it up, as
  // they would have: what a port access may look at (its lag included).
  void catch_up_vdp_to_line_event();

  std::uint16_t lines_per_frame() const { return lines_per_frame_; }

  // Charges the chips' clocks and moves the position over every counted
  // unit, through the events on the way (the cost once a line's event is due).
  void settle();
  // After the per-dot peripherals come or go: when the next settle is due.
  void refresh_event_horizon() { event_horizon_ = event_horizon(); }

  std::uint16_t visible_lines = 0;
  bool pause_level = true;  // true: released
  std::uint16_t line = 0;
  std::uint16_t h_position = 0;  // clock units, 0-682 in steps of 2
  bool half_unit = false;
  std::uint8_t io_control = 0xFF;
  std::uint8_t port_a = 0xFF;
  std::uint8_t port_b = 0xFF;
  std::uint8_t h_latch = 0;
  Interrupt frame_irq;
  LineIrq line_irq;
  Interrupt nmi;

 private:
  // A catch-up the line events owe a chip but put off while nothing can see
  // the chip: the clock it would have run to, in the chip's clock as it was.
  struct PutOff {
    std::int32_t clock = 0;
    bool due = false;
  };
  void put_off(const Processor& chip, PutOff& owed) { owed = {chip.clock, true}; }
  void catch_up_put_off(Processor& chip, PutOff& owed);
  void catch_up_everything_put_off();
  void catch_up_vdp_at_line_event();
  // Kept inline in its one caller, which runs at every line event.
  [[gnu::always_inline]] inline bool vdp_may_change() const;
  void catch_up_sound_at_line_end();
  bool fm_clocked() const;
  void charge_chips(std::uint32_t units);
  void advance(std::uint32_t units);
  std::uint32_t event_horizon() const;
  void dot_event();
  void frame_irq_poll();
  void line_end();
  void line_irq_poll();
  void nmi_poll();
  bool lines_wait_for_event() const;
  [[gnu::noinline]] bool irq_line_after_catch_up();
  [[gnu::noinline]] bool nmi_line_without_button();
  void latch_h_counter();
  void write_io_control(std::uint8_t value);
  std::uint8_t read_port_a();
  std::uint8_t read_port_b();
  std::uint8_t read_gg_start();
  int own_port() const;
  int pad(unsigned port, int input) const;
  bool active_height(unsigned height) const { return height == 192 || height == 224 || height == 240; }

  System& unit_;
  Vdp& vdp_;
  Bus& bus_;
  SN76489& psg_;
  YM2413& fm_;
  Controllers& controllers_;
  std::uint16_t lines_per_frame_ = 262;
  bool linked_ = false;  // the link port, not the FM chip, is clocked
  // A linked pair's second unit: the host reads its memory at unit 1's frame
  // end, in the middle of unit 2's lines, so its video chip puts nothing off
  // while an access waits to change that memory.
  bool seen_mid_frame_ = false;
  // What drives the non-maskable line, fixed at power with the cartridge.
  enum class NmiSource : std::uint8_t { None, PauseButton, Link };
  NmiSource nmi_source_ = NmiSource::PauseButton;
  PutOff vdp_put_off_;
  PutOff psg_put_off_;

  // A loop found to wait: the registers at its start, the clock units and
  // the fetches (what R counts) of one pass; found at `turns`.
  struct IdleLoop {
    Z80State::Bank start{};
    std::uint64_t turns = 0;
    std::uint32_t units = 0;
    std::uint8_t fetches = 0;
  };
  // A, F, BC, DE and HL, which a pass of work changes the most, stand for
  // all the registers in the first looks.
  std::uint64_t main_registers() const {
    std::uint64_t words;
    std::memcpy(&words, &regs, sizeof words);
    return words;
  }
  [[gnu::noinline]] void look_at_jump();
  void came_back_unchanged();
  bool watch_one_pass();
  bool next_only_reads() const;
  void run_one_instruction();
  void pass_idle_loop();
  std::uint32_t units_into_frame() const;
  static bool same_registers(const Z80State::Bank& a, const Z80State::Bank& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
  }

  // Jumps between two looks. A loop that uses a port does more than wait:
  // each port access puts the next look off by as many.
  static constexpr std::uint8_t jumps_between_looks = 16;
  void put_off_looks() { jumps_to_look_ = jumps_between_looks; }
  std::uint8_t jumps_to_look_ = 1;
  bool second_look_ = false;
  std::uint64_t last_jump_ = 0;
  // What the processor reads changes only by its own stores or while the
  // host holds the unit (between frames, at a save point, through a linked
  // partner's turn), and an interrupt takes it off its path: each such turn
  // is counted, and what was found of a loop holds only until the next.
  std::uint64_t turns_ = 0;
  IdleLoop idle_loop_;
  // Where a look found none: the loop's start and the turn it looked in (a
  // loop is the same code until a turn: the processor's own stores are
  // outside it).
  std::uint16_t refused_start_ = 0;
  std::uint64_t refused_turns_ = ~std::uint64_t{0};
  bool watching_ = false;
};
