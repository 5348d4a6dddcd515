// The TMS9918 Text mode: 40 cells of 6 pixels by 24 rows of 8 lines, each
// cell a name and the high six bits of its pattern bytes, in the two colours
// of register 7, between borders of 8 backdrop pixels; no sprites. A column
// of 8 pixels meets two cells, whose pattern bytes are fetched into the low
// two bytes of the pattern word.
#include <algorithm>
#include <cstring>

#include "core/vdp.h"
#include "core/vdp_bits.h"
#include "core/vdp_planes.h"

namespace {

constexpr unsigned kCellPixels = 6;
constexpr unsigned kCells = 40;
constexpr unsigned kBorderPixels = 8;
constexpr unsigned kFirstColumn = kBorderPixels / 8;
constexpr unsigned kLastColumn = (kBorderPixels + kCells * kCellPixels) / 8 - 1;
constexpr std::uint8_t kCellBits = 0xFC;  // the pattern bits a cell shows

bool is_border(unsigned column) { return column < kFirstColumn || column > kLastColumn; }

// The first cell that column n shows (a border column: the nearest).
unsigned first_cell(unsigned n) {
  if (n < kFirstColumn) return 0;
  return std::min((n * 8 - kBorderPixels) / kCellPixels, kCells - 1);
}

}  // namespace

const Vdp::Renderer Vdp::text_renderer = {
    &Vdp::text_name_address, &Vdp::tms_name_fetch,  &Vdp::text_pattern_fetch, &Vdp::text_second_cell,
    &Vdp::text_pattern_bits, &Vdp::text_output,     &Vdp::text_no_sprites,    &Vdp::text_draw_sprites,
    &Vdp::tms_line_end,      &Vdp::tms_read_status, &Vdp::tms_backdrop,       &Vdp::tms_format,
};

void Vdp::text_columns(unsigned first, unsigned count) {
  for (unsigned n = first; n < first + count; ++n) text_column(n);
}

[[gnu::flatten]] void Vdp::text_column(unsigned n) {
  text_name_address(n);
  tms_name_fetch();
  text_pattern_fetch();
  text_second_cell();
  text_pattern_bits(n);
  text_output(n);
}

void Vdp::text_name_address(unsigned n) {
  name_addr = std::uint16_t(((reg[2] & VdpTable::TmsNames) << 10) + (line >> 3) * kCells + first_cell(n));
}

unsigned Vdp::text_pattern_address(unsigned name_byte) const {
  return (reg[4] & VdpTable::TmsPatterns) * 2048u + name_byte * 8u + (line & 7u);
}

void Vdp::text_pattern_fetch() { pattern = vram(text_pattern_address(name)); }

void Vdp::text_second_cell() {
  pattern = (pattern & 0xFF) | std::uint32_t(vram(text_pattern_address(vram(name_addr + 1u)))) << 8;
}

// The column's 8 pixels from the two cells' 12 shown bits, the first cell's
// leftmost pixel highest.
void Vdp::text_pattern_bits(unsigned n) {
  std::uint8_t bits = 0;
  if (!is_border(n)) {
    const unsigned shown = (pattern & kCellBits) << 4 | (pattern >> 8 & kCellBits) >> 2;
    const unsigned skipped = (n * 8 - kBorderPixels) % kCellPixels;
    bits = std::uint8_t(shown >> (2 * kCellPixels - 8 - skipped));
  }
  std::memcpy(line_buffer.background + 8 * n, &VdpPlanes::spread.of[bits], 8);
}

// Register 7 colours the cells: its high nibble the set pixels, its low
// nibble (the backdrop) the others, and a foreground of 0 shows the backdrop.
void Vdp::text_output(unsigned n) {
  const std::uint8_t back = backdrop & 15;
  const std::uint8_t fore = (backdrop >> 4) ? backdrop >> 4 : back;
  const std::uint8_t* bits = line_buffer.background + 8 * n;
  const bool border = is_border(n);
  for (unsigned k = 0; k < 8; ++k) put_pixel(!border && bits[k] ? fore : back);
}

// No sprite is looked for: each line ends as a line without sprites does.
void Vdp::text_no_sprites() {}

// Sprites drawn for a line under another mode do not show on a line of text,
// nor after it.
void Vdp::text_draw_sprites(unsigned i) {
  if (i == 0) clear_sprite_pixels();
}
