// The video chip's block of the save state, and the bounds a loaded block is
// brought within: a state is outside input, so no field of it may lead the
// chip past one of its tables.
#include <algorithm>
#include <iterator>
#include <span>

#include "core/codes.h"
#include "core/vdp.h"
#include "core/z80/serializer.h"

void Vdp::serialize(Serializer& s) {
  std::uint8_t reserved = 0;
  s.uint32(column);
  s.int16(fine_y);
  s.int16(out_row_count);
  s.boolean(frame_sent);
  s.boolean(mode_dirty);
  s.boolean(second_byte);
  s.int16(command);
  s.ubyte(reserved);
  s.ubyte(data);
  s.ubyte(status);
  for (std::uint16_t& entry : cram) s.int16(entry);
  s.bytes(reg, sizeof reg);
  s.int16(name_addr);
  s.int16(name);
  s.uint32(pattern);
  s.int16(out_x);
  s.ubyte(vscroll);
  s.ubyte(hscroll);
  s.boolean(display_on);
  s.ubyte(backdrop);
  s.int16(third_offset);
  s.int16(color_addr);
  s.bytes(pixels, sizeof pixels);
  for (unsigned i = 0; i < LineBuffer::size; ++i) {
    s.ubyte(line_buffer.sprite[i]);
    s.ubyte(line_buffer.background[i]);
    s.boolean(line_buffer.priority[i]);
  }
  s.int16(bg_pos);
  s.ubyte(sprites_found);
  s.boolean(evaluation_done);
  s.ubyte(evaluation_index);
  s.int32(evaluation_line);
  s.ubyte(sprite_height);
  s.ubyte(sprite_width);
  for (unsigned i = 0; i < std::size(found_sprite); ++i) {
    s.ubyte(found_sprite[i]);
    s.ubyte(found_row[i]);
  }
  for (bool& flag : collision) s.boolean(flag);
  s.int16(line);
  s.int16(dot);
  s.ubyte(bottom_border);
  s.ubyte(top_border);
  s.ubyte(blanking_lines);
  s.ubyte(access_countdown);
  s.uint32(pending_access);
  s.uint32(ready_access);
  h_region = dot <= 256 ? 0 : dot <= 271 ? 1 : dot <= 329 ? 2 : 3;
  std::int32_t h = h_region, v = v_region;
  s.int32(h);
  s.int32(v);
  s.int16(access_addr);
  reserved = 0;
  s.ubyte(reserved);
  s.ubyte(gg_cram_latch);
  s.ubyte(mode);
  s.ubyte(height);
  s.int32(clock);
  if (s.mode() == Serializer::Load) clamp_loaded_state();
}

void Vdp::clamp_loaded_state() {
  // The co-thread re-enters its line loop at the start of the saved column.
  if (column > 31) column = 0;
  dot = std::uint16_t(column * 8);
  h_region = 0;
  if (line >= frame_lines()) line = 0;
  if (height != 224 && height != 240) height = 192;
  update_borders();
  v_region = line_region(line);
  bg_pos = std::min<std::uint16_t>(bg_pos, 256);
  const std::uint16_t colour_mask = game_gear_mode_ ? 0x0FFF : 0x3F;
  for (std::uint16_t& entry : cram) entry &= colour_mask;
  for (std::uint8_t& sprite : line_buffer.sprite)
    if (sprite > 31) sprite = 16;
  find_sprite_columns();
  collisions_set_ = std::any_of(std::begin(collision), std::end(collision), [](bool flag) { return flag; });
  if (pending_access > RegisterWrite) pending_access = NoAccess;
  access_lagged_ = false;
  queued_count_ = 0;
  owed_steps_ = 0;
  if (ready_access > RegisterWrite) ready_access = NoAccess;
  // A frame never holds more rows than the buffer; the frame output walks them all.
  out_row_count = std::min<std::uint16_t>(out_row_count, frame_rows + 1);
  out_line = out_row_count > 0 && out_row_count <= frame_rows ? frame_row(out_row_count - 1u) : scratch_line_.get();
  skip_3d = false;
  pixels_suspect_ = true;
  line_facts_ready_ = false;
  refresh_backdrop();
}

// The found count of one mode may exceed the other's limit (a Mode 4 count in
// an image whose registers select a TMS9918 mode): past its limit an
// evaluation would store beyond the found-sprite table.
void Vdp::finish_load() { sprites_found = std::min<std::uint8_t>(sprites_found, std::uint8_t(sprite_limit())); }

// A loaded count beyond the buffer was refused before the load; the pixels
// are brought within their format when the frame is sent (pixels_suspect_).
void Vdp::serialize_picture(Serializer& s) {
  std::uint16_t rows = std::min<std::uint16_t>(out_row_count, frame_rows);
  s.int16(rows);
  rows = std::min<std::uint16_t>(rows, frame_rows);
  for (std::uint16_t& pixel : std::span(frame_buffer_.get(), std::size_t(rows) * frame_width)) s.int16(pixel);
}
