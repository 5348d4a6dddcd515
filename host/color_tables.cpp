#include "host/color_tables.h"

#include <cmath>

#include "core/codes.h"
#include "host/filter_direct.h"
#include "host/filter_ntsc.h"

namespace {

struct Palette {
  unsigned char r, g, b;
};

// The TMS9918 colours as the SG-1000 shows them.
constexpr Palette sg1000_palette[16] = {
    {0, 0, 0},     {0, 0, 0},      {33, 200, 66},   {94, 220, 120},  {84, 85, 237},  {125, 118, 252},
    {212, 82, 77}, {66, 235, 245}, {252, 85, 84},   {255, 121, 120}, {212, 193, 84}, {230, 206, 84},
    {33, 176, 59}, {201, 91, 186}, {204, 204, 204}, {255, 255, 255},
};

// The TMS9918 colours of the Game Gear's video chip in its legacy modes,
// which no measurement has settled: apart from the Master System's, so that
// they stay as they were.
constexpr Palette game_gear_tms_palette[16] = {
    {0, 0, 0},     {0, 0, 0},      {32, 192, 32},   {96, 224, 96},   {32, 32, 224},  {64, 96, 224},
    {160, 32, 32}, {64, 192, 224}, {224, 32, 32},   {224, 96, 96},   {192, 192, 32}, {192, 192, 128},
    {32, 128, 32}, {192, 64, 160}, {160, 160, 160}, {224, 224, 224},
};

// The Master System's video chip has one colour output, in every mode: in
// its legacy modes it maps the 16 TMS9918 colours onto its own --BBGGRR
// colours (as measured on a first-revision console).
constexpr std::uint8_t sms_tms_colors[16] = {0x00, 0x00, 0x08, 0x0C, 0x10, 0x30, 0x01, 0x3C,
                                             0x02, 0x03, 0x05, 0x0F, 0x04, 0x33, 0x15, 0x3F};

constexpr int sms_levels[4] = {0, 85, 170, 255};

static_assert(color_format_count == ColorFormat::GameGearTms + 1 && color_table_index(-1) == ColorFormat::Sms);

// Each step is worked in double and truncated toward zero once, at its end;
// values past what the settings allow (the library interface passes its
// callers' on unchecked) only clamp.
int clamp_channel(double v) {
  if (!(v > 0)) return 0;
  if (v >= 255) return 255;
  return int(v);  // toward zero
}

}  // namespace

ColorTables::ColorTables()
    : tables_{ColorTable(64), ColorTable(16), ColorTable(16), ColorTable(4096), ColorTable(16)} {}

void ColorTables::set_contrast(int contrast) {
  contrast_ = contrast;
  valid_ = false;
}

void ColorTables::set_brightness(int brightness) {
  brightness_ = brightness;
  valid_ = false;
}

void ColorTables::set_gamma(int gamma) {
  gamma_ = gamma;
  valid_ = false;
}

int ColorTables::apply_gamma(int v) const {
  if (gamma_ == 100) return v;
  return clamp_channel(std::pow(v / 255.0, 100.0 / gamma_) * 255);
}

int ColorTables::apply_contrast(int v) const {
  if (contrast_ == 0) return v;
  const double k = contrast_;
  return clamp_channel(v * (255 + 2 * k) / 255 - k);
}

int ColorTables::apply_brightness(int v) const {
  if (brightness_ == 0) return v;
  return clamp_channel(double(v) + brightness_);
}

ColorTables::Rgb ColorTables::adjust(Rgb c) const {
  auto channel = [this](int v) { return apply_brightness(apply_contrast(apply_gamma(v))); };
  return {channel(c.r), channel(c.g), channel(c.b)};
}

ColorTables::Rgb ColorTables::source_color(int format, unsigned i) const {
  switch (format) {
    case ColorFormat::Sms: return {sms_levels[i & 3], sms_levels[(i >> 2) & 3], sms_levels[(i >> 4) & 3]};
    case ColorFormat::SmsTms: return source_color(ColorFormat::Sms, sms_tms_colors[i]);
    case ColorFormat::Sg1000: return {sg1000_palette[i].r, sg1000_palette[i].g, sg1000_palette[i].b};
    case ColorFormat::GameGear: return {int(i & 15) * 17, int((i >> 4) & 15) * 17, int((i >> 8) & 15) * 17};
    default:  // ColorFormat::GameGearTms
      return {game_gear_tms_palette[i].r, game_gear_tms_palette[i].g, game_gear_tms_palette[i].b};
  }
}

void ColorTables::build_format(int format) {
  ColorTable& t = tables_[format];
  for (unsigned i = 0; i <= t.mask; ++i) {
    const Rgb c = adjust(source_color(format, i));
    t.xrgb[i] = std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | std::uint32_t(c.b);
    t.rgb565[i] = std::uint16_t((c.r >> 3) << 11 | (c.g >> 2) << 5 | (c.b >> 3));
  }
}

void ColorTables::rebuild() {
  if (valid_) return;
  for (int format = 0; format < int(tables_.size()); ++format) build_format(format);
  if (!filter_) filter_ = std::make_unique<Filter_direct>(tables_.data());
  filter_->init();
  valid_ = true;
}

void ColorTables::select_filter(int kind, int ntsc_preset) {
  filter_kind_ = kind;
  filter_.reset();
  if (kind == Ntsc)
    filter_ = std::make_unique<Filter_ntsc>(
        tables_.data(),
        std::uint8_t(ntsc_preset >= 0 && ntsc_preset <= Filter_ntsc::Rgb ? ntsc_preset : Filter_ntsc::Composite));
  else
    filter_ = std::make_unique<Filter_direct>(tables_.data());
  filter_->init();
}
