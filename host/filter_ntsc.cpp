/*
 * init builds the NTSC kernel table for the chosen preset. Each frame, the core pixels go through
 * the colour table into packed RGB565 in work_, and the signal renderer turns that into the
 * widened picture.
 */
#include "host/filter_ntsc.h"

#include "core/interface.h"

namespace {

// Room for the largest frame the core can send; larger ones grow it.
constexpr std::size_t work_pixels = std::size_t(video_frame_width) * video_frame_rows;

const ntsc_signal_params& preset_params(std::uint8_t preset) {
  switch (preset) {
    case Filter_ntsc::SVideo: return ntsc_signal_svideo;
    case Filter_ntsc::Rgb: return ntsc_signal_rgb;
    default: return ntsc_signal_composite;
  }
}

}  // namespace

Filter_ntsc::Filter_ntsc(const ColorTable* tables, std::uint8_t preset)
    : tables_(tables), preset_(preset <= Rgb ? preset : std::uint8_t(Composite)), work_(work_pixels) {}

void Filter_ntsc::init() {
  if (!table_) table_ = std::make_unique<ntsc_signal_table>();
  ntsc_signal_build(table_.get(), &preset_params(preset_));
}

void Filter_ntsc::to_rgb565(int format, const std::uint16_t* in, int width, int height) {
  const std::size_t count = std::size_t(width) * std::size_t(height);
  // work_ only grows, so a larger frame reallocates it once.
  if (work_.size() < count) work_.resize(count);
  const ColorTable& table = tables_[color_table_index(format)];
  const std::uint16_t* colors = table.rgb565.data();
  const unsigned mask = table.mask;
  for (std::size_t i = 0; i < count; ++i) work_[i] = colors[in[i] & mask];
}

void Filter_ntsc::render(int format, std::uint32_t* out, int out_pitch, const std::uint16_t* in, int width,
                         int height) {
  // Nothing is drawn until init has built the table.
  if (!table_ || width < 0 || height <= 0) return;
  to_rgb565(format, in, width, height);
  // The row pitch passed equals the width because to_rgb565 packs the rows with no gap.
  ntsc_signal_render(*table_, work_.data(), width, width, height, out, out_pitch);
}
