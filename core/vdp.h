// The unit's video display processor: Mode 4 of the Master System and Game
// Gear and the TMS9918 modes of the SG-1000. It runs as its own co-thread one
// dot at a time (342 dots a line, 2 clock units a dot), reads video RAM
// through its access pipeline, keeps the raster position and the line layout,
// calls the renderer set of the current mode at fixed dots of each line and
// hands the finished picture to the unit.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/interface.h"
#include "core/mmio.h"
#include "core/processor.h"
#include "core/vdp_bits.h"
#include "core/vdp_slots.h"
#include "lib/bytes/little_endian.h"

class System;
class Cpu;
class Bus;
class MemMap;
class Serializer;

class Vdp final : public Mmio, public Processor {
 public:
  static constexpr unsigned frame_width = video_frame_width;
  static constexpr unsigned frame_rows = video_frame_rows;
  static constexpr unsigned scratch_width = 300;
  // Pixels of a row before the first active pixel (dots 330-342).
  static constexpr unsigned left_border = 13;
  // The sprite that reaches a mode's limit is counted but not stored, so a
  // count stays at or below its limit and at most limit - 1 are stored.
  static constexpr unsigned mode4_sprite_limit = 9;
  static constexpr unsigned tms_sprite_limit = 5;

  enum : int { Active = 0, BottomBorder = 1, Blanking = 2, TopBorder = 3 };
  enum : std::uint32_t { NoAccess = 0, ReadAccess = 1, VramWrite = 2, CramWrite = 3, RegisterWrite = 4 };

  // The twelve operations of a display mode, called at fixed dots of a line.
  struct Renderer {
    void (Vdp::*name_address)(unsigned column);
    void (Vdp::*name_fetch)();
    void (Vdp::*pattern_fetch)();
    void (Vdp::*pattern_decode)();
    void (Vdp::*pattern_merge)(unsigned column);
    void (Vdp::*output)(unsigned column);
    void (Vdp::*evaluate_sprites)();
    void (Vdp::*draw_sprites)(unsigned step);
    void (Vdp::*sprite_line_end)();
    std::uint8_t (Vdp::*read_status)();
    std::uint16_t (Vdp::*backdrop_pixel)() const;
    int (Vdp::*frame_format)() const;
  };
  static const Renderer mode4_renderer;
  static const Renderer graphics1_renderer;
  static const Renderer graphics2_renderer;
  static const Renderer text_renderer;

  // One entry a pixel, kept as three arrays so that the eight entries of a
  // column are one word of each; a column of slack past the line takes the
  // rest of a tile row cut at the line's end.
  struct LineBuffer {
    static constexpr unsigned size = 256;
    std::uint8_t sprite[size + 8];      // a sprite pixel's colour; kSpritePalette: none
    std::uint8_t background[size + 8];  // background colour (Mode 4) or pattern bit (TMS)
    bool priority[size + 8];
  };

  Vdp(System& unit, Cpu& cpu, Bus& bus, MemMap& video_ram);

  std::uint8_t read(unsigned device) override;
  void write(unsigned device, std::uint8_t value) override;

  // False when the co-thread cannot be had.
  bool power();
  [[noreturn]] void main();

  std::uint8_t vcounter(unsigned line_number) const;
  int line_region(unsigned line_number) const;
  // A 224- or 240-line picture, not a 192-line one.
  bool tall() const { return height != 192; }
  void update_mode();
  void update_borders();
  // After a state load, once the mode is installed: the fields whose bounds
  // follow the mode.
  void finish_load();
  // After a load of an image that does not keep the picture: what can be
  // drawn again of the frame in progress at the save point.
  void redraw_frame_in_progress();
  // A register write (which may change the interrupt enables) has not yet
  // been performed.
  bool register_write_waiting() const { return ready_access == RegisterWrite; }
  // A memory or register access in the pipeline, not yet served.
  bool access_waiting() const { return pending_access != NoAccess || ready_access != NoAccess; }
  int color_format() const { return (this->*renderer.frame_format)(); }
  // Brings every sent pixel within the range of `format` when rows drawn
  // under another mode (or marks drawn over the picture) may be among them.
  void validate_pixels(std::uint16_t* pixels, std::uint32_t count, int format);
  // Whether a dot of the current line lets a ready access through, and the
  // first such dot after a given one.
  bool is_slot(unsigned dot_number) const;
  unsigned first_slot_after(unsigned dot_number) const;
  void serialize(Serializer& stream);
  // The rows of the frame in progress drawn before the save point, the row
  // being drawn among them: all the frame will send of what lies above it.
  void serialize_picture(Serializer& stream);

  std::uint16_t* frame_row(unsigned row) { return frame_buffer_.get() + row * frame_width; }
  std::uint16_t* frame_buffer() { return frame_buffer_.get(); }

  // Set by the unit while it seeks a save point.
  bool stop_at_column = false;
  // Every dot one at a time, as if each could be observed, and the chips
  // caught up at every line event: the reference the tests hold the chip's
  // stretches at once (and the put-off catch-ups) to.
  static inline bool every_dot = false;
  std::uint32_t column = 0;
  int v_region = Active;
  // Follows from the dot; worked out only when saved.
  int h_region = 0;
  Renderer renderer = mode4_renderer;
  std::uint16_t* out_line = nullptr;
  std::uint16_t out_row_count = 0;
  std::uint16_t out_x = 0;
  std::uint16_t fine_y = 0;
  bool frame_sent = false;
  bool skip_3d = false;
  bool mode_dirty = false;
  bool second_byte = false;
  std::uint16_t command = 0;
  std::uint8_t data = 0;
  std::uint8_t status = 0;
  std::uint16_t cram[32] = {};
  std::uint8_t reg[11] = {};

  // Renderer working fields.
  std::uint16_t name_addr = 0;
  std::uint16_t name = 0;
  std::uint32_t pattern = 0;
  std::uint16_t third_offset = 0;
  std::uint16_t color_addr = 0;
  std::uint8_t pixels[8] = {};
  LineBuffer line_buffer = {};
  std::uint16_t bg_pos = 0;

  std::uint8_t vscroll = 0;
  std::uint8_t hscroll = 0;
  bool display_on = false;
  std::uint8_t backdrop = 0;

  // Sprite line state.
  std::uint8_t sprites_found = 0;
  bool evaluation_done = false;
  std::uint8_t evaluation_index = 0;
  std::int32_t evaluation_line = 0;
  std::uint8_t sprite_height = 8;
  std::uint8_t sprite_width = 8;
  std::uint8_t found_sprite[mode4_sprite_limit - 1] = {};
  std::uint8_t found_row[mode4_sprite_limit - 1] = {};
  bool collision[256] = {};

  std::uint16_t line = 0;
  std::uint16_t dot = 0;
  std::uint8_t bottom_border = 24;
  std::uint8_t top_border = 27;
  std::uint8_t blanking_lines = 19;
  std::uint8_t height = 192;
  std::uint8_t mode = 8;

  std::uint8_t access_countdown = 0;
  std::uint32_t access_delay = 7;
  std::uint32_t slot_period = 20;
  std::uint32_t pending_access = NoAccess;
  std::uint32_t ready_access = NoAccess;
  std::uint16_t access_addr = 0;
  std::uint8_t gg_cram_latch = 0;

 private:
  // The line loop (vdp_line.cpp), split where a line changes its work. The
  // reasons a stretch of dots stops short are listed at its top.
  void run_columns();
  unsigned dots_before_cpu() const;
  unsigned dots_at_once(unsigned wanted) const;
  // The dots, up to `limit`, before the access pipeline acts.
  unsigned dots_before_pipeline_acts(unsigned limit) const;
  // The line takes its display enable again at column 12 (a taller
  // picture's active line), and the column a run from `column` stops at.
  bool retakes_enable() const { return v_region == Active && tall(); }
  unsigned column_run_bound() const;
  unsigned column_run_end() const;
  void run_column_by_dots(unsigned n);
  void draw_columns(unsigned first, unsigned count);
  template <typename ThroughAct, typename RunTo>
  bool run_column_stretch(ThroughAct through_act, RunTo run_to);
  bool run_mode4_columns();
  bool run_tms_columns();
  bool run_undrawn_columns();
  unsigned serve_cut(unsigned act) const;
  void evaluate_columns(unsigned first, unsigned columns);
  void evaluate_steps(unsigned steps);
  void settle_evaluation();
  // Whether a video RAM address holds one of the Y bytes the evaluation reads.
  bool holds_sprite_ys(unsigned address) const {
    if (mode4_installed_) return (address & ~63u) == ((reg[5] << 7) & VdpTable::Mode4Sprites);
    return (address & ~127u) == ((reg[5] << 7) & VdpTable::TmsSprites);
  }
  template <std::size_t N, typename Take>
  void run_phase(const unsigned (&event_dots)[N], unsigned wait_to, unsigned last, Take take);
  void run_sprite_phase();
  void run_line_tail();
  void step_dot();
  void dot_events(unsigned d);
  template <bool Picture = true, typename Slots>
  void run_column_pieces(unsigned n, Slots slots);
  template <bool IsMode4>
  void display_slots(unsigned n, unsigned from, unsigned to);
  unsigned lag_behind_cpu();
  void start_access(std::uint32_t kind, unsigned lag);
  bool queue_write(std::uint32_t kind, std::uint8_t value);
  void start_queued_access();
  // Where the access in the pipeline will be served, and the first slot
  // after a dot, where the line's state foresees them (0 where not).
  unsigned foreseen_serve_dot() const;
  unsigned foreseen_slot_after(unsigned from) const;
  // An access started while the chip lagged has not yet reached the dot the
  // CPU started it at, or waits behind another: nothing there may be saved.
  bool access_lagging() const {
    return queued_count_ != 0 || (access_lagged_ && pending_access != NoAccess && access_countdown > access_delay);
  }
  void wait_in_pipeline(unsigned dots);
  void pass_dots(unsigned last_dot);
  void pass_picture_dots(unsigned count);
  void run_dots(unsigned count);
  void border_pixels(unsigned first_dot, unsigned last_dot);
  void reach_cpu();
  bool collisions_reported() const;
  void report_collisions(unsigned first_dot, unsigned last_dot);
  void clear_collisions();
  void fill_pixels(unsigned count);
  void clear_sprite_pixels();
  void put_sprite_pixels(int x, std::uint64_t opaque, std::uint64_t colours);
  void find_sprite_columns();
  void access_step();
  void become_ready();
  // A pending Game Gear colour write to an even address only fills the latch.
  bool only_latches() const { return game_gear_mode_ && pending_access == CramWrite && !(command & 1); }
  void perform_access();
  void write_register(unsigned number, std::uint8_t value);
  void line_end_events();
  void end_line();
  void emit_frame();
  void switch_row();
  void put_pixel(std::uint16_t value) {
    if (out_x < frame_width) out_line[out_x] = value;
    ++out_x;
  }
  void refresh_backdrop() { backdrop_value_ = (this->*renderer.backdrop_pixel)(); }
  void install(const Renderer& set);
  unsigned counter_jump(bool for_sprites) const;
  std::int32_t sprite_line(unsigned line_number) const;
  bool consider_sprite(int top, int h, unsigned zoom, unsigned limit);
  unsigned sprite_limit() const { return mode4_installed_ ? mode4_sprite_limit : tms_sprite_limit; }
  void redraw_columns(unsigned count);
  unsigned frame_lines() const;
  std::uint8_t vram(unsigned address) const { return vram_[address & kVramMask]; }
  // A tile row's four plane bytes; their address is a multiple of 4, so they
  // never straddle the end of video RAM.
  std::uint32_t vram_planes(unsigned address) const { return get_le32(vram_ + (address & kVramMask)); }
  void clamp_loaded_state();

  // Mode 4 (vdp_mode4.cpp).
  void m4_columns(unsigned first, unsigned count);
  // The steps of a run of whole columns.
  struct RunTile {
    std::uint16_t name;
    std::uint32_t planes;
  };
  RunTile m4_run_tiles(unsigned first, unsigned end, unsigned shift);
  void m4_run_sprites(unsigned first, unsigned end);
  void m4_run_output(unsigned first, unsigned end);
  void m4_end_run(unsigned last_column, RunTile tile);
  void m4_column(unsigned column_number);
  void m4_scroll_fill();
  void m4_line_facts();
  void m4_name_address(unsigned column_number);
  void m4_name_fetch();
  void m4_pattern_fetch();
  void m4_pattern_decode();
  void m4_merge(unsigned column_number);
  void m4_output(unsigned column_number);
  void m4_mask_first_column();
  void m4_evaluate_sprites();
  void m4_evaluate_steps(unsigned steps);
  void m4_draw_sprites(unsigned step);
  void draw_sprite(unsigned n);
  void decode_tile_row(std::uint32_t planes);
  void m4_line_end();
  std::uint8_t m4_read_status();
  std::uint16_t m4_backdrop() const;
  int m4_format() const;

  // TMS9918 modes (vdp_tms.cpp).
  template <bool Graphics2>
  void tms_columns(unsigned first, unsigned count);
  template <bool Graphics2>
  void tms_column(unsigned column_number);
  void tms_name_address(unsigned column_number);
  void tms_name_fetch();
  void g1_pattern_fetch();
  void g2_pattern_fetch();
  void g1_color_address();
  void g2_color_address();
  void tms_pattern_bits(unsigned column_number);
  void tms_output(unsigned column_number);
  void tms_evaluate_sprites();
  void tms_evaluate_steps(unsigned steps);
  void tms_draw_sprites(unsigned step);
  void tms_draw_byte(int x, std::uint8_t bits, std::uint8_t colour, bool magnified);
  void tms_line_end();
  std::uint8_t tms_read_status();
  std::uint16_t tms_backdrop() const;
  int tms_format() const;

  // TMS9918 Text mode (vdp_text.cpp).
  void text_columns(unsigned first, unsigned count);
  void text_column(unsigned column_number);
  void text_name_address(unsigned column_number);
  unsigned text_pattern_address(unsigned name_byte) const;
  void text_pattern_fetch();
  void text_second_cell();
  void text_pattern_bits(unsigned column_number);
  void text_output(unsigned column_number);
  void text_no_sprites();
  void text_draw_sprites(unsigned step);

  System& unit_;
  Cpu& cpu_;
  std::uint8_t* vram_;
  std::unique_ptr<std::uint16_t[]> frame_buffer_;
  std::unique_ptr<std::uint16_t[]> scratch_line_;
  // Facts fixed from power to power.
  bool game_gear_mode_ = false;  // a Game Gear not running as a Master System
  bool game_gear_ = false;
  bool sg1000_ = false;
  bool first_revision_ = false;  // a first-revision Master System
  bool collisions_set_ = false;  // some collision flag of the line is set
  bool access_lagged_ = false;   // the pending access was started while the chip lagged
  // Data-port writes made while earlier accesses waited, in order: each
  // starts when the one before it is served, `wait` dots before its
  // countdown begins.
  struct QueuedWrite {
    std::uint32_t kind;
    std::uint8_t data;
    std::uint8_t wait;
  };
  static constexpr unsigned max_queued = 6;
  bool writes_may_wait_ = true;
  QueuedWrite queued_[max_queued] = {};
  unsigned queued_count_ = 0;
  // Where the last queued write will be served (0: not known). The chip
  // has not moved since the first was queued: a catch-up serves them all.
  unsigned last_queued_served_ = 0;
  std::uint32_t sprite_columns_ = 0;  // tile columns where a sprite pixel may be in the line buffer
  // Evaluation steps whose dots have passed but which have not been taken:
  // they are taken at once before anything reads or changes what they do
  // (a write to the Y bytes or a register, the sprite draws, the line end)
  // and before the chip yields, so no one sees them owed.
  unsigned owed_steps_ = 0;
  // Facts of the line's name addresses (Mode 4), until a register or the line changes.
  struct NameRow {
    std::uint16_t fine_y;
    std::uint16_t address;  // of the row's first name
  };
  bool line_facts_ready_ = false;
  // Columns from this one on take their names from the second row, which
  // keeps to the raster line when the right columns are locked.
  static constexpr unsigned second_row_column = 24;
  NameRow m4_rows_[2] = {};  // columns 0-23, 24-31
  const NameRow& name_row(unsigned column_number) const { return m4_rows_[column_number >= second_row_column]; }
  unsigned m4_first_name_ = 0;
  unsigned m4_scroll_fill_ = 0;
  std::uint16_t backdrop_value_ = 0;
  int installed_format_ = -1;
  bool mode4_installed_ = true;
  bool graphics2_installed_ = false;
  bool text_installed_ = false;  // no sprites are evaluated
  // The slots of a displayed active line under the installed mode: every
  // slot period, or in Text mode every cell.
  unsigned displayed_period_ = VdpSlots::mode4_period;
  const VdpSlots::After* displayed_slots_ = &VdpSlots::mode4_after;
  bool pixels_suspect_ = true;  // the frame may hold pixels of another format

  friend class System;
};

// In the header, so that a caller that knows the mode is Mode 4 can have
// its slots inline.
inline constexpr Vdp::Renderer Vdp::mode4_renderer = {
    &Vdp::m4_name_address, &Vdp::m4_name_fetch,  &Vdp::m4_pattern_fetch,    &Vdp::m4_pattern_decode,
    &Vdp::m4_merge,        &Vdp::m4_output,      &Vdp::m4_evaluate_sprites, &Vdp::m4_draw_sprites,
    &Vdp::m4_line_end,     &Vdp::m4_read_status, &Vdp::m4_backdrop,         &Vdp::m4_format,
};

// The rule of `is_slot`, solved.
inline unsigned Vdp::first_slot_after(unsigned d) const {
  const unsigned next = d + 1;
  if (v_region == Blanking) return next;
  if (v_region == Active && display_on) return displayed_slots_->of[d];
  if (next <= VdpSlots::last_picture_dot) return next;
  return std::max(VdpSlots::first_tail, (next + 1) & ~1u);
}

// The sprite at the evaluation index covers the line being evaluated from
// `top` for `h` lines: it is counted, and stored while fewer than `limit` are
// found. False once the limit is reached: the evaluation stops on this sprite.
inline bool Vdp::consider_sprite(int top, int h, unsigned zoom, unsigned limit) {
  if (top > evaluation_line || evaluation_line >= top + h) return true;
  if (++sprites_found >= limit) return false;
  found_sprite[sprites_found - 1] = evaluation_index;
  found_row[sprites_found - 1] = std::uint8_t((evaluation_line - top) >> zoom);
  return true;
}
