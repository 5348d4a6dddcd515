// The line loop. The chip lags the CPU by its budget (-clock) and nothing
// outside it looks at the chip before the next catch-up: a stretch of dots
// runs at once, doing in order what its dots and slots would do one by one,
// unless one of these reasons stops it short:
// - the chip runs every dot alone (`every_dot`, the tests' reference);
// - the CPU's time: the dot that reaches it goes alone, and the chip yields
//   after it (`dots_before_cpu`);
// - the access pipeline acts: a ready access meets its slot, or a pending
//   one becomes ready where its slot cannot yet be foreseen; that dot goes
//   alone (`dots_before_pipeline_acts`);
// - a run of whole columns also stops at each column's start while the unit
//   seeks a save point, and on a taller picture's active line at column 12,
//   where the display enable is taken again (`column_run_end`).
// So every point where the chip yields sees the state the dot-by-dot chip
// has there.
#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>

#include <emmintrin.h>

#include "core/system.h"
#include "core/unit_timing.h"
#include "core/vdp.h"
#include "core/vdp_bits.h"
#include "core/vdp_slots.h"

namespace {

constexpr unsigned kDotsPerLine = UnitTiming::dots_per_line;
constexpr std::int32_t kUnitsPerDot = UnitTiming::units_per_dot;
constexpr unsigned kColumnDots = 8;
constexpr unsigned kColumns = 32;
// On a taller picture's active line the display enable is taken again at
// this column: a run of columns stops there, and no slot past it is foreseen.
constexpr unsigned kEnableColumn = 12;
constexpr unsigned kEnableDot = kEnableColumn * kColumnDots;
// Where the drawing must stand when the pipeline serves an access among
// displayed columns (a column number) or one of these.
constexpr unsigned kAnyCut = 0;   // the serve touches nothing the line's columns use
constexpr unsigned kNoCut = ~0u;  // the serve's column goes by dots
constexpr unsigned kActiveDots = 256;
constexpr unsigned kRowSwitchDot = 271;
constexpr unsigned kLineEndDot = 318;
constexpr unsigned kSpritePhaseDots = 70;  // dots 257-326
// The collision flag of pixel p is reported at dot p + 12.
constexpr unsigned kCollisionDelay = 12;

}  // namespace

// The dots before the one that reaches the CPU's time.
inline unsigned Vdp::dots_before_cpu() const { return clock < 0 ? unsigned(-(clock + 1)) / kUnitsPerDot : 0; }

// Of the `wanted` dots from `dot` on, those that may run at once as far as
// the chip's mode and the access pipeline go.
inline unsigned Vdp::dots_at_once(unsigned wanted) const {
  if (wanted == 0 || every_dot) return 0;
  return access_waiting() ? dots_before_pipeline_acts(wanted) : wanted;
}

// The dots, up to `limit`, before the access pipeline next acts on what the
// chip draws: a ready access meets its slot. A pending access becomes ready
// within the stretch when nothing waits before it and it does so before the
// line end (where the slots of the line change) or, the line end passed,
// within the line; else the stretch stops short of that too. A slot always
// comes by dot 258 of a line, so the stretch never leaves the line; on an
// active line it never passes column 12, where a taller picture takes its
// display enable again, since the runs of columns stop there.
unsigned Vdp::dots_before_pipeline_acts(unsigned limit) const {
  if (ready_access != NoAccess) limit = std::min(limit, first_slot_after(dot) - dot - 1u);
  if (pending_access == NoAccess || access_countdown == 0) return limit;
  const unsigned ready_dot = dot + access_countdown;
  const bool slots_known = ready_dot < kLineEndDot || (dot >= kLineEndDot && ready_dot < kDotsPerLine);
  if (ready_access != NoAccess || !slots_known) return std::min(limit, access_countdown - 1u);
  if (only_latches()) return limit;
  return std::min(limit, first_slot_after(ready_dot) - dot - 1u);
}

// The dot at which the access in the pipeline is served, counted on past
// the line's last dot into the next line, when the slots up to there are
// known: a ready access, or a pending one with no other waiting and not
// only filling the Game Gear's latch. 0 otherwise.
unsigned Vdp::foreseen_serve_dot() const {
  if (pending_access != NoAccess) {
    if (ready_access != NoAccess || access_countdown == 0 || only_latches()) return 0;
    return foreseen_slot_after(dot + access_countdown);
  }
  return ready_access == RegisterWrite ? 0 : foreseen_slot_after(dot);
}

// The first slot after dot `from` (of this line, or counted on into the
// next), when the slots up to there follow the line's state as it stands:
// not past a line end still to come, which sets the next line's slots, nor
// past column 12 before a taller picture takes its display enable again.
// 0 otherwise.
unsigned Vdp::foreseen_slot_after(unsigned from) const {
  unsigned base = 0;
  if (from >= kLineEndDot) {
    if (dot < kLineEndDot) return 0;
    if (from >= kDotsPerLine) {
      base = kDotsPerLine;
      from -= kDotsPerLine;
      if (from >= kLineEndDot) return 0;
    }
  }
  const unsigned slot = first_slot_after(from);
  if (retakes_enable() && (base != 0 || dot <= kEnableDot) && slot > kEnableDot) return 0;
  return slot <= kDotsPerLine ? base + slot : 0;
}

// Dots in which no access meets its slot: a pending access counts down, and
// may become ready among them.
void Vdp::wait_in_pipeline(unsigned dots) {
  if (pending_access == NoAccess || access_countdown == 0) return;
  if (dots < access_countdown) {
    access_countdown = std::uint8_t(access_countdown - dots);
    return;
  }
  access_countdown = 0;
  become_ready();
}

void Vdp::reach_cpu() {
  if (clock < 0) return;
  settle_evaluation();
  unit_.schedule.video_caught_up(clock, cpu_.thread);
}

bool Vdp::collisions_reported() const { return v_region == Active ? display_on : (v_region != Blanking && !tall()); }

// Dots `first` to `last` pass their collision flags on to the status, unless
// it shows a collision already.
void Vdp::report_collisions(unsigned first, unsigned last) {
  if (!collisions_set_ || (status & VdpStatus::Collision) || !collisions_reported()) return;
  first = std::max(first, kCollisionDelay);
  last = std::min(last, kActiveDots - 1 + kCollisionDelay);
  if (first <= last && std::memchr(collision + (first - kCollisionDelay), true, last - first + 1))
    status |= VdpStatus::Collision;
}

void Vdp::fill_pixels(unsigned count) {
  if (out_x < frame_width) {
    std::uint16_t* out = out_line + out_x;
    const unsigned n = std::min(count, frame_width - out_x);
    if (n >= 8) {
      // Eight pixels a store, the last eight overlapping the ones before.
      const __m128i eight = _mm_set1_epi16(std::int16_t(backdrop_value_));
      for (unsigned i = 0; i + 8 < n; i += 8) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), eight);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n - 8), eight);
    } else {
      for (unsigned i = 0; i < n; ++i) out[i] = backdrop_value_;
    }
  }
  out_x = std::uint16_t(out_x + count);
}

// Dots `first` to `last` of the border pixels (all dots of a border line up to
// the row switch, only those past the active dots on an active line, and the
// left border of the next row).
void Vdp::border_pixels(unsigned first, unsigned last) {
  if (v_region == Blanking) return;
  if (v_region == Active) first = std::max(first, kActiveDots + 1);
  if (first <= last) fill_pixels(last - first + 1);
}

// Dots up to `last` of this line at once, none of which can be observed
// before the last one ends: their collision reports, border pixels, row
// switch and line end in the order of their dots.
void Vdp::pass_dots(unsigned last) {
  const unsigned first = dot + 1u;
  wait_in_pipeline(last - dot);
  report_collisions(first, last);
  if (first <= kRowSwitchDot) {
    border_pixels(first, std::min(last, kRowSwitchDot));
    if (last >= kRowSwitchDot && v_region != Blanking) switch_row();
  }
  if (first <= kLineEndDot && last >= kLineEndDot) line_end_events();
  const unsigned left_border_dot = kDotsPerLine - left_border + 1;
  if (last >= left_border_dot) border_pixels(std::max(first, left_border_dot), last);
  clock += kUnitsPerDot * std::int32_t(last - first + 1);
  dot = std::uint16_t(last == kDotsPerLine ? 0 : last);
}

// Dots of a picture line's columns: they have only collisions to report.
void Vdp::pass_picture_dots(unsigned count) {
  const unsigned first = dot + 1u;
  wait_in_pipeline(count);
  dot = std::uint16_t(dot + count);
  clock += kUnitsPerDot * std::int32_t(count);
  if (collisions_set_) report_collisions(first, dot);
}

// `count` dots: at once up to the CPU's time or the access pipeline's next
// act, whose dot goes alone.
void Vdp::run_dots(unsigned count) {
  while (count) {
    // The dots up to and including the one that reaches the CPU's time.
    const unsigned k = dots_at_once(std::min(count, dots_before_cpu() + 1));
    if (k == 0) {
      step_dot();
      --count;
      continue;
    }
    pass_dots(dot + k);
    count -= k;
    reach_cpu();
  }
}

// One dot. Most dots of a line only count: the access pipeline, collision
// report and border pixels are looked at only when they have work.
inline void Vdp::step_dot() {
  const unsigned d = ++dot;
  if (ready_access != NoAccess || pending_access != NoAccess) access_step();
  if (collisions_set_ && d >= kCollisionDelay && d < kActiveDots + kCollisionDelay && collision[d - kCollisionDelay]) {
    if (collisions_reported()) status |= VdpStatus::Collision;
  }
  if (d > kActiveDots || v_region != Active) dot_events(d);
  clock += kUnitsPerDot;
  reach_cpu();
}

void Vdp::dot_events(unsigned d) {
  if (v_region != Blanking) {
    if (d <= kRowSwitchDot || d > kDotsPerLine - left_border) put_pixel(backdrop_value_);
    if (d == kRowSwitchDot) switch_row();
  }
  if (d == kLineEndDot) line_end_events();
  if (d == kDotsPerLine) dot = 0;
}

void Vdp::main() {
  for (;;) {
    run_columns();
    column = kColumns;
    run_sprite_phase();
    run_line_tail();
    column = 0;
  }
}

void Vdp::run_columns() {
  while (column < kColumns) {
    if (stop_at_column) settle_evaluation();
    unit_.schedule.video_column(stop_at_column && !access_lagging());
    if (retakes_enable() && column == kEnableColumn) display_on = reg[1] & VdpReg1::DisplayEnable;
    const bool ran = v_region != Active || !display_on ? run_undrawn_columns()
                     : mode4_installed_                ? run_mode4_columns()
                                                       : run_tms_columns();
    if (!ran) {
      run_column_by_dots(column);
      ++column;
    }
  }
}

// Displayed TMS columns from `column` up to the CPU's time, when the access
// pipeline does not act among them. False when no whole column lies there.
bool Vdp::run_tms_columns() {
  const unsigned end = std::min(column_run_end(), column + dots_at_once(dots_before_cpu()) / kColumnDots);
  if (end <= column) return false;
  const unsigned count = end - column;
  pass_picture_dots(count * kColumnDots);
  draw_columns(column, count);
  evaluate_columns(column, count);
  column += count;
  return true;
}

inline unsigned Vdp::column_run_bound() const {
  return retakes_enable() && column < kEnableColumn ? kEnableColumn : kColumns;
}

// The end of the run of whole columns from `column` on: up to the CPU's time
// and the column bound; `column` itself (no run) while the chip runs every
// dot or the unit seeks a save point, which stops at each column's start.
unsigned Vdp::column_run_end() const {
  if (stop_at_column || every_dot) return column;
  const unsigned bound = column_run_bound();
  return std::min(bound, column + dots_before_cpu() / kColumnDots);
}

// The shape of a run of whole columns from `column` to its end: the dots
// pass in order, each dot where the access pipeline acts alone.
// `through_act(act)` takes the run up to that dot and through it, or answers
// false where the act's column must go by dots: the run then ends at that
// column's start. `run_to(c)` takes the run on to the start of column c.
// False when the run holds no column.
template <typename ThroughAct, typename RunTo>
inline bool Vdp::run_column_stretch(ThroughAct through_act, RunTo run_to) {
  unsigned end = column_run_end();
  if (end <= column) return false;
  const unsigned end_dot = end * kColumnDots;
  while (access_waiting()) {
    const unsigned act = dot + dots_before_pipeline_acts(end_dot - dot) + 1u;
    if (act > end_dot) break;
    if (!through_act(act)) {
      end = (act - 1) / kColumnDots;
      // The run's first column: nothing has run yet, the column goes by dots.
      if (end == column) return false;
      break;
    }
  }
  run_to(end);
  column = end;
  return true;
}

// Displayed Mode 4 columns from `column` up to the CPU's time, the accesses
// served among them included: the pipeline's dots pass in order, the serve
// dot alone, and the drawing is cut at a serve only where a column reads
// what it changes. A serve at dot j (1-8) of column c comes before the
// column's reads of dot j on: its name bytes at dot 2, evaluation step at 3,
// pattern bytes at 4, colours at 8. Anything else the pipeline does (a
// register write, a ready access replaced) leaves its column to go by dots.
// False when no whole column lies before the CPU's time.
bool Vdp::run_mode4_columns() {
  unsigned drawn = column;
  auto draw_to = [&](unsigned to) {
    if (to <= drawn) return;
    draw_columns(drawn, to - drawn);
    evaluate_columns(drawn, to - drawn);
    drawn = to;
  };
  return run_column_stretch(
      [&](unsigned act) {
        if (!line_facts_ready_) m4_line_facts();
        const unsigned cut = serve_cut(act);
        if (cut == kNoCut) return false;
        draw_to(cut);
        pass_picture_dots(act - 1u - dot);
        step_dot();
        return true;
      },
      [&](unsigned end) {
        draw_to(end);
        pass_picture_dots(end * kColumnDots - dot);
      });
}

// Border, blanking and blanked columns from `column` up to the CPU's time:
// their dots pass at once, each dot where the access pipeline acts alone,
// and before it the evaluation steps of the dots before it are owed, so a
// write to the Y bytes there takes them first. False when no whole column
// lies before the CPU's time.
bool Vdp::run_undrawn_columns() {
  const bool blanked = v_region == Active;
  unsigned evaluated = column;
  auto evaluate_to = [&](unsigned to) {
    if (v_region == Blanking || to <= evaluated) return;
    evaluate_columns(evaluated, to - evaluated);
    evaluated = to;
  };
  auto pass_to = [&](unsigned last_dot) {
    if (last_dot <= dot) return;
    if (blanked) fill_pixels(last_dot - dot);
    pass_dots(last_dot);
  };
  return run_column_stretch(
      [&](unsigned act) {
        pass_to(act - 1);
        // A column's step comes at its third dot, after an access served there.
        evaluate_to((act + 4) / kColumnDots);
        step_dot();
        if (blanked) fill_pixels(1);
        return true;
      },
      [&](unsigned end) {
        pass_to(end * kColumnDots);
        evaluate_to(end);
      });
}

// Where the drawing must stand when the pipeline acts at dot `act` of a
// displayed Mode 4 line: the columns before the returned one drawn and no
// more, kAnyCut or kNoCut.
unsigned Vdp::serve_cut(unsigned act) const {
  std::uint32_t kind = ready_access;
  unsigned address = access_addr;
  if (pending_access != NoAccess) {
    if (ready_access != NoAccess) return kNoCut;
    kind = pending_access;
    address = command & VdpCommand::AddressMask;
  }
  const unsigned c = (act - 1) / kColumnDots;
  const unsigned j = act - c * kColumnDots;
  switch (kind) {
    case ReadAccess: return kAnyCut;
    case CramWrite: return c;
    case VramWrite: break;
    default: return kNoCut;
  }
  address &= VdpCommand::AddressMask;
  const unsigned block = address & ~63u;
  const unsigned pattern_row = (address >> 2) & 7;
  auto reads_row = [&](const NameRow& row) {
    const unsigned r = row.fine_y & 7;
    return block == (row.address & kVramMask & ~63u) || pattern_row == r || pattern_row == 7 - r;
  };
  // Not a byte the line's columns read: the serve goes in anywhere.
  const bool sprite_ys = holds_sprite_ys(address);
  if (!sprite_ys && !reads_row(m4_rows_[0]) && !reads_row(m4_rows_[1])) return kAnyCut;
  if (j <= 2) return c;
  if (j >= 5) return c + 1;
  const NameRow& row = name_row(c);
  const unsigned name_at = (row.address + ((m4_first_name_ + c) & 31) * 2) & VdpCommand::AddressMask;
  if ((address & ~1u) == name_at) return kNoCut;
  if (j == 4 && (c & 3) && sprite_ys) return kNoCut;
  return c;
}

// The evaluation steps of the columns from `first` on: one in each column
// but every fourth. Nothing the steps read or write is touched by the rest of
// the columns, so they can follow them.
void Vdp::evaluate_columns(unsigned first, unsigned columns) {
  const unsigned fourths = (first + columns + 3) / 4 - (first + 3) / 4;
  evaluate_steps(columns - fourths);
}

void Vdp::evaluate_steps(unsigned steps) {
  owed_steps_ += steps;
  if (every_dot) settle_evaluation();
}

// A run of steps does what the steps do one by one (the evaluations take
// their budget of entries however it is split).
void Vdp::settle_evaluation() {
  const unsigned steps = owed_steps_;
  if (steps == 0) return;
  owed_steps_ = 0;
  if (mode4_installed_) {
    m4_evaluate_steps(steps);
  } else if (!text_installed_) {
    tms_evaluate_steps(steps);
  }
}

void Vdp::run_column_by_dots(unsigned n) {
  if (v_region != Active) {
    run_column_pieces<false>(n, [this](unsigned column_number, unsigned from, unsigned to) {
      if (from < 3 && to >= 3 && (column_number & 3) && v_region != Blanking) (this->*renderer.evaluate_sprites)();
    });
  } else if (!display_on) {
    run_column_pieces(n, [this](unsigned column_number, unsigned from, unsigned to) {
      fill_pixels(to - from);
      if (from < 3 && to >= 3 && (column_number & 3)) (this->*renderer.evaluate_sprites)();
    });
  } else if (mode4_installed_) {
    run_column_pieces(n, [this](unsigned column_number, unsigned from, unsigned to) {
      display_slots<true>(column_number, from, to);
    });
  } else {
    run_column_pieces(n, [this](unsigned column_number, unsigned from, unsigned to) {
      display_slots<false>(column_number, from, to);
    });
  }
}

// A column in pieces: the dots before the CPU's time or the pipeline's next
// act at once with their slots, the dot where it falls alone (the chip may
// yield after it, before its slot), and so on to the column's end.
// `slots(n, from, to)` does the work of the column's dots from + 1 to `to`;
// the dots of a border or blanking line pass with their border pixels.
template <bool Picture, typename Slots>
void Vdp::run_column_pieces(unsigned n, Slots slots) {
  unsigned done = 0;
  while (done < kColumnDots) {
    const unsigned to = std::min(kColumnDots, done + dots_at_once(dots_before_cpu()));
    if (to > done) {
      if constexpr (Picture)
        pass_picture_dots(to - done);
      else
        pass_dots(dot + to - done);
      slots(n, done, to);
      done = to;
      if (done == kColumnDots) return;
    }
    step_dot();
    slots(n, done, done + 1);
    ++done;
  }
}

// The slots of a displayed column's dots from + 1 to `to`, in their order:
// those of the installed set, or Mode 4's, taken from its constant set so
// that they inline into the column.
template <bool IsMode4>
inline void Vdp::display_slots(unsigned n, unsigned from, unsigned to) {
  const Renderer& set = IsMode4 ? mode4_renderer : renderer;
  switch (from) {
    case 0:
      (this->*set.name_address)(n);
      if (to == 1) return;
      [[fallthrough]];
    case 1:
      (this->*set.name_fetch)();
      if (to == 2) return;
      [[fallthrough]];
    case 2:
      if (n & 3) (this->*set.evaluate_sprites)();
      if (to == 3) return;
      [[fallthrough]];
    case 3:
      (this->*set.pattern_fetch)();
      if (to == 4) return;
      [[fallthrough]];
    case 4:
      (this->*set.pattern_decode)();
      if (to <= 6) return;
      [[fallthrough]];
    case 5:
    case 6:
      if (to <= 6) return;
      (this->*set.pattern_merge)(n);
      if (to == 7) return;
      [[fallthrough]];
    default: (this->*set.output)(n);
  }
}

// The dots of a phase up to its events at `event_dots` (in order) and on
// to its `last` dot. A stretch that reaches several events passes the dots
// up to the last of them, or, when it reaches all, on to `wait_to` (the
// dots up to there touch nothing the events do), and then takes them in
// order: `take(first, end)`. Where the pipeline acts or the CPU's time
// falls before the next event the dots up to there go at once, that dot
// alone.
template <std::size_t N, typename Take>
inline void Vdp::run_phase(const unsigned (&event_dots)[N], unsigned wait_to, unsigned last, Take take) {
  for (unsigned i = 0; i < N;) {
    const unsigned reach = dot + dots_at_once(dots_before_cpu());
    // Mostly a stretch reaches all the events left; else not the last.
    unsigned j = N;
    if (event_dots[N - 1] > reach) {
      j = i;
      while (event_dots[j] <= reach) ++j;
    }
    if (j == i) {
      if (reach > dot) pass_dots(reach);
      step_dot();
      continue;
    }
    const unsigned to = j == N && reach >= wait_to ? wait_to : event_dots[j - 1];
    if (to > dot) pass_dots(to);
    take(i, j);
    i = j;
  }
  // The line's last dot leaves the dot counter at 0.
  if (dot != last % kDotsPerLine) run_dots(last - dot);
}

// Dots 257-326: the sprites found for the next line are drawn, at dots 272,
// 287, 302 and 317. The draws touch nothing the dots before them do, but
// must come before the line end at dot 318.
void Vdp::run_sprite_phase() {
  if (v_region == Blanking) {
    run_dots(kSpritePhaseDots);
    return;
  }
  constexpr unsigned kDrawDots[] = {272, 287, 302, 317};
  run_phase(kDrawDots, kDrawDots[3], kActiveDots + kSpritePhaseDots, [this](unsigned first, unsigned end) {
    settle_evaluation();
    for (unsigned i = first; i < end; ++i) {
      if (i == 0) clear_collisions();
      (this->*renderer.draw_sprites)(i);
    }
  });
}

void Vdp::clear_sprite_pixels() {
  for (std::uint32_t columns = sprite_columns_; columns; columns &= columns - 1) {
    std::fill_n(line_buffer.sprite + 8 * std::countr_zero(columns), 8, kSpritePalette);
  }
  sprite_columns_ = 0;
}

void Vdp::find_sprite_columns() {
  sprite_columns_ = 0;
  for (unsigned i = 0; i < LineBuffer::size; ++i)
    if (line_buffer.sprite[i] != kSpritePalette) sprite_columns_ |= 1u << (i >> 3);
}

void Vdp::clear_collisions() {
  if (!collisions_set_) return;
  std::fill(std::begin(collision), std::end(collision), false);
  collisions_set_ = false;
}

// Dots 327-342: the evaluation for the line after next begins, a step at
// each odd dot from 327 to 341. The line's last dot goes with the last step
// when it can: the step and the dot's border pixel touch nothing of each other.
void Vdp::run_line_tail() {
  constexpr unsigned kStepDots[] = {327, 329, 331, 333, 335, 337, 339, 341};
  run_phase(kStepDots, kDotsPerLine, kDotsPerLine, [this](unsigned first, unsigned end) {
    if (v_region != Blanking) evaluate_steps(end - first);
  });
}
