// The plain filter: every pixel through its format's XRGB colour table.
#pragma once

#include "host/color_table.h"
#include "host/filter.h"

class Filter_direct : public Filter {
 public:
  explicit Filter_direct(const ColorTable* tables) : tables_(tables) {}

  // Writes (width + 1) x (height + 1) pixels: the last column and row repeat
  // their neighbours, so a linear hardware filter has a clean edge to sample.
  void render(int format, std::uint32_t* out, int out_pitch, const std::uint16_t* in, int width, int height) override;
  void output_size(int& out_width, int& out_height, int in_width, int in_height) const override {
    out_width = in_width;
    out_height = in_height;
  }
  void init() override {}

 private:
  const ColorTable* tables_;  // by ColorFormat
};
