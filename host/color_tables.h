// The host colours of the core's pixel values: for each ColorFormat an XRGB
// and an RGB565 table, built from the format's colours through the user's
// gamma, contrast and brightness. Owns the current software Filter, which
// renders through these tables.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "host/color_table.h"
#include "host/filter.h"

class ColorTables {
 public:
  enum FilterKind : int { Direct = 0, Ntsc = 1 };

  ColorTables();
  ~ColorTables() = default;
  ColorTables(const ColorTables&) = delete;
  ColorTables& operator=(const ColorTables&) = delete;

  // Each setter marks the tables for rebuilding before the next frame.
  void set_contrast(int contrast);      // -100..100, 0 unchanged
  void set_brightness(int brightness);  // -100..100, 0 unchanged
  void set_gamma(int gamma);            // percent, 50..350, 100 unchanged
  int contrast() const { return contrast_; }
  int brightness() const { return brightness_; }
  int gamma() const { return gamma_; }
  bool valid() const { return valid_; }

  // Does nothing while valid; otherwise rebuilds every table, creates the
  // direct filter when there is none yet and re-initialises the filter.
  void rebuild();
  // Replaces the current filter: Ntsc with an NTSC preset (0 composite,
  // 1 S-Video, 2 RGB; any other is composite); any other kind is the direct
  // filter.
  void select_filter(int kind, int ntsc_preset);
  Filter* filter() const { return filter_.get(); }

  const ColorTable& table(int format) const { return tables_[color_table_index(format)]; }

  // One channel value (0-255) through the current gamma, then contrast.
  int apply_gamma(int v) const;
  int apply_contrast(int v) const;

 private:
  friend class ColorTablesProbe;  // tests read the filter kind

  struct Rgb {
    int r, g, b;
  };
  void build_format(int format);
  Rgb source_color(int format, unsigned index) const;
  Rgb adjust(Rgb c) const;
  int apply_brightness(int v) const;

  int contrast_ = 100;
  int brightness_ = 100;
  int gamma_ = 100;
  bool valid_ = false;
  std::array<ColorTable, color_format_count> tables_;
  int filter_kind_ = Direct;
  std::unique_ptr<Filter> filter_;  // last: it reads the tables, so it goes first
};
