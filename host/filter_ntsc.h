// The NTSC filter: the picture as a television shows it through a composite,
// S-Video or RGB cable, widened by 7/3.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/color_table.h"
#include "host/filter.h"
#include "lib/ntsc_signal/ntsc_signal.h"

class Filter_ntsc : public Filter {
 public:
  enum Preset : std::uint8_t { Composite = 0, SVideo = 1, Rgb = 2 };

  // Presets beyond Rgb are taken as Composite.
  Filter_ntsc(const ColorTable* tables, std::uint8_t preset);

  void render(int format, std::uint32_t* out, int out_pitch, const std::uint16_t* in, int width, int height) override;
  void output_size(int& out_width, int& out_height, int in_width, int in_height) const override {
    out_width = ntsc_signal_out_width(in_width);
    out_height = in_height;
  }
  // Builds the kernel table (allocated at the first call, rebuilt in place).
  void init() override;

  std::uint8_t preset() const { return preset_; }
  const ntsc_signal_table* table() const { return table_.get(); }

 private:
  void to_rgb565(int format, const std::uint16_t* in, int width, int height);

  const ColorTable* tables_;  // by ColorFormat
  std::unique_ptr<ntsc_signal_table> table_;
  std::uint8_t preset_;
  std::vector<std::uint16_t> work_;  // the frame in RGB565, rows of exactly its width
};
