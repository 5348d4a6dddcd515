#include "core/vdp.h"

#include <algorithm>
#include <cstring>

#include "core/bus.h"
#include "core/cpu.h"
#include "core/system.h"
#include "core/unit_entry.h"
#include "core/unit_timing.h"
#include "core/vdp_bits.h"
#include "core/vdp_slots.h"

namespace {

constexpr std::uint8_t kPowerRegisters[11] = {0x36, 0x80, 0xFF, 0xFF, 0xFF, 0xFF, 0xFB, 0x00, 0x00, 0x00, 0xFF};

}  // namespace

Vdp::Vdp(System& unit, Cpu& cpu, Bus& bus, MemMap& video_ram)
    : unit_(unit),
      cpu_(cpu),
      vram_(video_ram.data),
      frame_buffer_(std::make_unique<std::uint16_t[]>(frame_width * frame_rows)),
      scratch_line_(std::make_unique<std::uint16_t[]>(scratch_width)) {
  bus.attach_port(Bus::VideoData, this);
  bus.attach_port(Bus::VideoControl, this);
  out_line = frame_row(0);
}

bool Vdp::power() {
  const bool made = create(UnitEntry<Vdp>::bind(*this, unit_.id), 2);
  column = 0;
  stop_at_column = false;

  sg1000_ = unit_.system_type == SystemType::Sg1000;
  game_gear_ = unit_.system_type == SystemType::GameGear;
  game_gear_mode_ = game_gear_ && !unit_.runs_as_sms();
  first_revision_ = unit_.system_type == SystemType::Sms && unit_.revision == 0;
  // The host looks at a linked pair's second unit wherever it stands when
  // the first ends its frame: its video memory must hold there every write
  // served by its last catch-up.
  writes_may_wait_ = !unit_.linked() || unit_.id == 1;
  access_delay = sg1000_ ? 11 : 7;
  slot_period = sg1000_ ? VdpSlots::tms_period : VdpSlots::mode4_period;
  install(sg1000_ ? graphics2_renderer : mode4_renderer);
  pixels_suspect_ = true;

  std::memset(vram_, 0, kVramSize);
  // The rows a first frame does not reach (row 0's right border is drawn at
  // the end of the frame before) must not show the last cartridge's picture.
  std::fill_n(frame_buffer_.get(), frame_width * frame_rows, std::uint16_t{0});
  second_byte = false;
  command = 0;
  data = 0;
  status = 0;
  pending_access = ready_access = NoAccess;
  access_countdown = 0;
  access_lagged_ = false;
  queued_count_ = 0;
  owed_steps_ = 0;
  access_addr = 0;
  gg_cram_latch = 0;
  height = 192;
  mode = sg1000_ ? VdpMode::Graphics2 : VdpMode::Mode4;
  update_borders();
  line = dot = 0;
  frame_sent = skip_3d = false;
  vscroll = hscroll = 0;
  std::fill(std::begin(cram), std::end(cram), std::uint16_t{0});
  std::copy(std::begin(kPowerRegisters), std::end(kPowerRegisters), reg);
  backdrop = 0;
  display_on = false;
  line_buffer = {};
  std::fill(std::begin(line_buffer.sprite), std::end(line_buffer.sprite), kSpritePalette);
  sprite_columns_ = 0;
  std::fill(std::begin(collision), std::end(collision), false);
  collisions_set_ = false;
  // The renderer's working fields are part of a save state: a new cartridge
  // must not carry the last one's into its first state.
  name_addr = name = third_offset = color_addr = bg_pos = fine_y = 0;
  pattern = 0;
  std::fill(std::begin(pixels), std::end(pixels), std::uint8_t{0});
  sprite_height = sprite_width = 8;
  std::fill(std::begin(found_sprite), std::end(found_sprite), std::uint8_t{0});
  std::fill(std::begin(found_row), std::end(found_row), std::uint8_t{0});
  sprites_found = 0;
  evaluation_done = false;
  evaluation_index = 0;
  evaluation_line = sprite_line(1);
  out_line = frame_row(0);
  out_row_count = 1;
  out_x = 0;
  h_region = 0;
  mode_dirty = false;
  cpu_.line_irq.set_enabled(reg[0] & VdpReg0::LineIrqEnable);
  line_facts_ready_ = false;
  v_region = line_region(0);
  refresh_backdrop();
  return made;
}

void Vdp::install(const Renderer& set) {
  renderer = set;
  mode4_installed_ = &set == &mode4_renderer;
  graphics2_installed_ = &set == &graphics2_renderer;
  text_installed_ = &set == &text_renderer;
  displayed_period_ = text_installed_ ? VdpSlots::text_period : slot_period;
  displayed_slots_ = text_installed_                       ? &VdpSlots::text_after
                     : slot_period == VdpSlots::tms_period ? &VdpSlots::tms_after
                                                           : &VdpSlots::mode4_after;
  const int format = color_format();
  if (format != installed_format_) pixels_suspect_ = true;
  installed_format_ = format;
}

// ---------------------------------------------------------------- ports

std::uint8_t Vdp::read(unsigned device) {
  if (device == Bus::VideoControl) {
    cpu_.synchronize_vdp();
    second_byte = false;
    const std::uint8_t value = (this->*renderer.read_status)();
    cpu_.frame_irq.acknowledge();
    cpu_.line_irq.acknowledge();
    return value;
  }
  cpu_.catch_up_vdp_to_line_event();
  second_byte = false;
  start_access(ReadAccess, lag_behind_cpu());
  return data;
}

void Vdp::write(unsigned device, std::uint8_t value) {
  // The lag and the pipeline as the line events left them.
  cpu_.catch_up_vdp_to_line_event();
  if (device == Bus::VideoData) {
    second_byte = false;
    const std::uint32_t kind = command >> 8 >= VdpCommand::CramCode ? CramWrite : VramWrite;
    if (queue_write(kind, value)) return;
    start_access(kind, lag_behind_cpu());
    data = value;
    return;
  }
  // Only an access in the pipeline reads the command.
  if (access_waiting()) cpu_.synchronize_vdp();
  if (!second_byte) {
    command = std::uint16_t((command & 0xFF00) | value);
    second_byte = true;
    return;
  }
  second_byte = false;
  command = std::uint16_t(value << 8 | (command & 0xFF));
  if (value < VdpCommand::WriteCode) {
    start_access(ReadAccess, lag_behind_cpu());
  } else if (value < VdpCommand::CramCode && value >= VdpCommand::RegisterCode) {
    cpu_.synchronize_vdp();
    ready_access = RegisterWrite;
  }
}

// The dots the chip still has to run to reach the CPU's time, when it has no
// access in its pipeline: then no dot up to there reads what the CPU does at
// a port, and an access the CPU starts there can wait as many dots longer
// before it counts down. Otherwise (and when the wait would not fit the
// countdown) the chip catches up first and lags by none.
unsigned Vdp::lag_behind_cpu() {
  if (clock >= 0) return 0;
  const unsigned lag = (unsigned(-clock) + 1) / UnitTiming::units_per_dot;
  if (every_dot || access_waiting() || access_delay + lag > UINT8_MAX) {
    cpu_.synchronize_vdp();
    return 0;
  }
  return lag;
}

void Vdp::start_access(std::uint32_t kind, unsigned lag) {
  access_countdown = std::uint8_t(access_delay + lag);
  pending_access = kind;
  access_lagged_ = lag != 0;
}

// A data-port write while the chip lags with accesses in its pipeline (and
// queued behind it) that are all served before the CPU's time: the write
// waits behind them, and starts when the last is served, as many dots later
// as the CPU's time lies past that. Up to there no dot reads what the write
// changes. A Game Gear colour write may only fill the latch, which no slot
// serves: it does not wait.
bool Vdp::queue_write(std::uint32_t kind, std::uint8_t value) {
  if (clock >= 0 || every_dot || !writes_may_wait_ || queued_count_ == max_queued || !access_waiting()) return false;
  if (game_gear_mode_ && kind == CramWrite) return false;
  const unsigned cpu_dot = dot + (unsigned(-clock) + 1) / UnitTiming::units_per_dot;
  const unsigned served = queued_count_ ? last_queued_served_ : foreseen_serve_dot();
  if (served == 0 || served > cpu_dot || access_delay + (cpu_dot - served) > UINT8_MAX) return false;
  queued_[queued_count_++] = {kind, value, std::uint8_t(cpu_dot - served)};
  last_queued_served_ = foreseen_slot_after(cpu_dot + access_delay);
  return true;
}

void Vdp::start_queued_access() {
  start_access(queued_[0].kind, queued_[0].wait);
  data = queued_[0].data;
  std::copy(queued_ + 1, queued_ + queued_count_, queued_);
  --queued_count_;
}

// ------------------------------------------------------- access pipeline

bool Vdp::is_slot(unsigned d) const {
  if (v_region == Blanking) return true;
  if (v_region == Active && display_on) return VdpSlots::on_displayed_line(d, displayed_period_);
  return d <= VdpSlots::last_picture_dot || (d >= VdpSlots::first_tail && !(d & 1));
}

void Vdp::access_step() {
  if (ready_access != NoAccess && is_slot(dot)) {
    perform_access();
    if (queued_count_ != 0) {
      start_queued_access();
      return;
    }
  }
  if (pending_access == NoAccess || access_countdown == 0 || --access_countdown != 0) return;
  become_ready();
}

void Vdp::become_ready() {
  access_addr = command & VdpCommand::AddressMask;
  if (game_gear_mode_ && pending_access == CramWrite && !(access_addr & 1))
    gg_cram_latch = data;
  else
    ready_access = pending_access;
  pending_access = NoAccess;
  if (ready_access != RegisterWrite)
    command = std::uint16_t((command & ~VdpCommand::AddressMask) | ((command + 1) & VdpCommand::AddressMask));
}

void Vdp::perform_access() {
  if (ready_access == RegisterWrite ||
      (ready_access == VramWrite && holds_sprite_ys(access_addr & VdpCommand::AddressMask)))
    settle_evaluation();
  switch (ready_access) {
    case ReadAccess: data = vram(access_addr); break;
    case VramWrite: vram_[access_addr & VdpCommand::AddressMask] = data; break;
    case CramWrite:
      if (game_gear_mode_)
        cram[(access_addr >> 1) & 31] = std::uint16_t(((data << 8) | gg_cram_latch) & 0x0FFF);
      else
        cram[access_addr & 31] = data & 0x3F;
      refresh_backdrop();
      break;
    case RegisterWrite: write_register((command >> 8) & 0x0F, std::uint8_t(command)); break;
    default: break;
  }
  ready_access = NoAccess;
}

void Vdp::write_register(unsigned number, std::uint8_t value) {
  if (number >= std::size(reg)) return;
  reg[number] = value;
  line_facts_ready_ = false;
  if (number == 0) cpu_.line_irq.set_enabled(value & VdpReg0::LineIrqEnable);
  if (number == 1) cpu_.frame_irq.set_enabled(value & VdpReg1::FrameIrqEnable);
  if (number <= 1) mode_dirty = true;
}

// ------------------------------------------------------ modes and layout

void Vdp::update_mode() {
  const bool m4 = !sg1000_ && (reg[0] & VdpReg0::M4);
  const unsigned m = unsigned(m4) << 3 | unsigned(bool(reg[1] & VdpReg1::M3)) << 2 |
                     unsigned(bool(reg[0] & VdpReg0::M2)) << 1 | unsigned(bool(reg[1] & VdpReg1::M1));
  const std::uint8_t old_height = height;
  const bool tall = game_gear_ || (unit_.system_type == SystemType::Sms && unit_.revision != 0);
  height = 192;
  // clang-format off
  switch (m) {
    case 0: mode = VdpMode::Graphics1; install(graphics1_renderer); break;
    case 2: mode = VdpMode::Graphics2; install(graphics2_renderer); break;
    case 1: mode = VdpMode::Text; install(text_renderer); break;
    case 9: case 13: mode = VdpMode::Text; break;
    case 3: case 4: case 5: case 6: case 7: mode = std::uint8_t(m); break;
    case 11: mode = VdpMode::Mode4Tall224; install(mode4_renderer); if (tall) height = 224; break;
    case 14: mode = VdpMode::Mode4Tall240; install(mode4_renderer); if (tall) height = 240; break;
    default: mode = VdpMode::Mode4; install(mode4_renderer); break;
  }
  if (height != old_height) update_borders();
  refresh_backdrop();
  line_facts_ready_ = false;
}

void Vdp::update_borders() {
  blanking_lines = 19;
  if (game_gear_ || unit_.region != Region::Europe) {
    switch (height) {
      case 224: top_border = 11; bottom_border = 8; break;
      case 240: top_border = 6; bottom_border = 16; blanking_lines = 0; break;
      default: top_border = 27; bottom_border = 24; break;
    }
  } else {
    switch (height) {
      case 224: top_border = 38; bottom_border = 32; break;
      case 240: top_border = 30; bottom_border = 24; break;
      default: top_border = 54; bottom_border = 48; break;
    }
  }
}
// clang-format on

unsigned Vdp::frame_lines() const { return unit_.lines_per_frame(); }

int Vdp::line_region(unsigned n) const {
  if (n < height) return Active;
  if (n < unsigned(height) + bottom_border) return BottomBorder;
  if (n < unsigned(height) + bottom_border + blanking_lines) return Blanking;
  return TopBorder;
}

// The last line before the V counter jumps back, once a frame; past it the
// sprite evaluation counts the lines as the negative lines before the
// picture's top. A 240-line picture in a 262-line frame is the one layout
// where the two part: its V counter never jumps (lines 256-261 read 0-5, its
// 8 bits simply wrap), yet those six lines lie above the picture's top, so
// the evaluation must see them as -6 to -1.
unsigned Vdp::counter_jump(bool for_sprites) const {
  if (unit_.european_layout()) return !tall() ? 0xF2 : height == 224 ? 0x102 : 0x10A;
  if (!tall()) return 0xDA;
  if (height == 224) return 0xEA;
  return for_sprites ? 0xFF : 0xFFFF;
}

std::uint8_t Vdp::vcounter(unsigned n) const {
  const unsigned back = unit_.european_layout() ? 57 : 6;  // the lines the counter repeats
  return std::uint8_t(n > counter_jump(false) ? n - back : n);
}

std::int32_t Vdp::sprite_line(unsigned n) const {
  return n > counter_jump(true) ? std::int32_t(n) - std::int32_t(frame_lines()) : std::int32_t(n);
}

// ------------------------------------------------------------ line end

void Vdp::switch_row() {
  // The row count never passes the buffer, whatever the layout (a frame has
  // at most 312 rows) or a loaded state says.
  out_line = (skip_3d || out_row_count >= frame_rows) ? scratch_line_.get() : frame_row(out_row_count);
  if (out_row_count <= frame_rows) ++out_row_count;
  out_x = 0;
}

void Vdp::line_end_events() {
  settle_evaluation();
  (this->*renderer.sprite_line_end)();
  end_line();
  sprites_found = 0;
  evaluation_done = false;
  evaluation_index = 0;
  evaluation_line = sprite_line(line + 1u >= frame_lines() ? 0 : line + 1u);
  hscroll = reg[8];
  display_on = reg[1] & VdpReg1::DisplayEnable;
  backdrop = reg[7];
  refresh_backdrop();
  line_facts_ready_ = false;
}

void Vdp::end_line() {
  if (++line >= frame_lines()) {
    line = 0;
    frame_sent = false;
    vscroll = reg[9];
    if (mode_dirty) {
      mode_dirty = false;
      update_mode();
    }
  }
  v_region = line_region(line);
  // A layout without blanking lines sends its frame on the first line past
  // the bottom border instead, so that every layout sends one frame a frame.
  const bool frame_over = v_region == Blanking || (blanking_lines == 0 && line == unsigned(height) + bottom_border);
  if (frame_over && !frame_sent) emit_frame();
}

void Vdp::emit_frame() {
  unit_.output_frame();
  skip_3d = unit_.game_3d && unit_.disable_3d ? !skip_3d : false;
  frame_sent = true;
}

void Vdp::validate_pixels(std::uint16_t* frame, std::uint32_t count, int format) {
  std::uint16_t mask = 0x3F;
  if (format == ColorFormat::SmsTms || format == ColorFormat::Sg1000 || format == ColorFormat::GameGearTms) mask = 0x0F;
  if (format == ColorFormat::GameGear) mask = 0x0FFF;
  for (std::uint32_t i = 0; i < count; ++i) frame[i] &= mask;
}
