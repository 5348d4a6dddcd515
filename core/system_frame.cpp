// The finished picture leaves the unit: the whole Master System / SG-1000
// picture with its borders, the Game Gear's visible window, or a Master
// System picture narrowed onto a Game Gear screen.
#include <algorithm>

#include "core/system.h"

namespace {

constexpr unsigned kGgWidth = 160;
constexpr unsigned kGgHeight = 144;

}  // namespace

void System::output_frame() {
  // Rows switched since the last frame; the row in progress is not sent.
  const unsigned rows = vdp.out_row_count;
  if (system_type == SystemType::Sms && controllers.draw_crosshairs(vdp.frame_buffer(), rows ? rows - 1 : 0))
    vdp.pixels_suspect_ = true;
  vdp.out_row_count = 0;
  vdp.out_x = 0;
  const int format = vdp.color_format();
  if (system_type == SystemType::GameGear) {
    const bool as_sms = runs_as_sms();
    std::uint16_t* picture = as_sms ? squeeze_gg_sms_frame() : crop_gg_frame();
    const unsigned height = as_sms ? (vdp.tall() ? 240 : 208) : kGgHeight;
    // The rows sent are all drawn within the frame, so only one holding rows
    // of another format needs its pixels brought in range; the squeeze mixes
    // colour bits, which keeps them in range of the format they came in.
    if (vdp.pixels_suspect_) {
      vdp.validate_pixels(picture, kGgWidth * height, format);
      vdp.pixels_suspect_ = false;
    }
    host().video_frame(picture, kGgWidth, height, format, id);
    return;
  }
  if (rows < 2) return;  // nothing whole to send (right after a state load)
  if (vdp.pixels_suspect_) {
    vdp.validate_pixels(vdp.frame_buffer(), (rows - 1) * Vdp::frame_width, format);
    vdp.pixels_suspect_ = false;
  }
  host().video_frame(vdp.frame_buffer(), Vdp::frame_width, rows - 1, format, id);
}

std::uint16_t* System::crop_gg_frame() {
  const unsigned first = vdp.top_border + (vdp.tall() ? 39u : 23u);
  for (unsigned y = 0; y < kGgHeight; ++y) {
    const std::uint16_t* source = vdp.frame_row(std::min(first + y, Vdp::frame_rows - 1)) + Vdp::left_border + 48;
    std::copy(source, source + kGgWidth, gg_buffer.get() + y * kGgWidth);
  }
  return gg_buffer.get();
}

std::uint16_t* System::squeeze_gg_sms_frame() {
  const int top = vdp.top_border;
  const int picture_lines = vdp.tall() ? 224 : 192;
  std::uint16_t* out = gg_buffer.get();
  auto squeeze_rows = [&](int first, int count) {
    for (int y = first; y < first + count; ++y) {
      // The 240-line layout has only 6 top-border lines: rows above the
      // buffer repeat its first row.
      const std::uint16_t* p = vdp.frame_row(unsigned(std::clamp(y, 0, int(Vdp::frame_rows) - 1))) + 21;
      for (unsigned i = 0; i < 80; ++i, p += 3) {
        *out++ = std::uint16_t((p[0] & 0x0F) | (p[1] & 0x30));
        *out++ = std::uint16_t((p[1] & 0x03) | (p[2] & 0x3C));
      }
    }
  };
  squeeze_rows(top - 8, 8);
  squeeze_rows(top, picture_lines);
  squeeze_rows(top + vdp.height, 8);
  return gg_buffer.get();
}
