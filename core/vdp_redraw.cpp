// The frame buffer is not part of a save state, yet the frame in progress at
// the save point already holds what was drawn before it: the top border rows
// and the first columns of the current line. A load draws them again from
// the state it holds, so that the first frame after it is the saved run's.
#include <algorithm>
#include <iterator>
#include <tuple>

#include "core/vdp.h"

void Vdp::redraw_frame_in_progress() {
  if (out_row_count == 0 || out_row_count > frame_rows || v_region == Blanking) return;
  const unsigned current = out_row_count - 1u;
  std::uint16_t* row = frame_row(current);
  // The left border is the tail of the line before, always the backdrop.
  std::fill(row, row + left_border, backdrop_value_);
  if (v_region == Active && display_on) {
    redraw_columns(std::min(column, 32u));
  } else {
    std::fill(row + left_border, row + left_border + 8 * std::min(column, 32u), backdrop_value_);
  }
  // Earlier rows of the frame: border lines show only the backdrop; a whole
  // picture line cannot be drawn again, and a save between frames has none.
  unsigned earlier = line;
  for (unsigned r = current; r-- > 0;) {
    do earlier = earlier ? earlier - 1 : frame_lines() - 1;
    while (line_region(earlier) == Blanking && earlier != line);
    if (line_region(earlier) != BottomBorder && line_region(earlier) != TopBorder) break;
    std::fill(frame_row(r), frame_row(r) + frame_width, backdrop_value_);
  }
}

// The columns' fetch, decode, merge and output once more, in order and
// without the sprite evaluation between them; the working fields are the
// saved ones afterwards.
void Vdp::redraw_columns(unsigned count) {
  auto fields = std::tie(name_addr, name, pattern, third_offset, color_addr, bg_pos, fine_y, out_x);
  const auto kept = std::tuple(name_addr, name, pattern, third_offset, color_addr, bg_pos, fine_y, out_x);
  std::uint8_t kept_pixels[sizeof pixels];
  const LineBuffer kept_line = line_buffer;
  std::copy(std::begin(pixels), std::end(pixels), kept_pixels);
  out_x = left_border;
  draw_columns(0, count);
  fields = kept;
  std::copy(std::begin(kept_pixels), std::end(kept_pixels), pixels);
  line_buffer = kept_line;
}
