// Mode 4: a scrollable background of four-plane 8 x 8 tiles over two
// 16-colour palettes, 64 sprites of which 8 a line are shown.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <tuple>
#include <utility>

#include <tmmintrin.h>

#include "core/codes.h"
#include "core/vdp.h"
#include "core/vdp_bits.h"
#include "core/vdp_planes.h"
#include "core/vdp_sprite_scan.h"

// What the name addresses of a line follow from: its scroll, table base and
// name-table rows, worked out at the line's first column and again after any
// register write.
void Vdp::m4_line_facts() {
  unsigned base = (reg[2] << 10) & VdpTable::Mode4Names;
  if (mode == VdpMode::Mode4Tall224 || mode == VdpMode::Mode4Tall240)
    base = ((reg[2] << 10) & VdpTable::Mode4TallNames) | VdpTable::Mode4TallNamesOffset;
  const std::uint16_t scrolled_y =
      tall() ? std::uint16_t((line + vscroll) & 0xFF) : std::uint16_t((line + vscroll) % 224);
  auto name_row = [&](std::uint16_t y, unsigned table) {
    unsigned row = y >> 3;
    if (first_revision_) row &= (reg[2] & 1) ? 31 : 15;
    return NameRow{y, std::uint16_t(table + row * 64)};
  };
  m4_rows_[0] = name_row(scrolled_y, base);
  // Columns 24-31 may keep to the raster line and the plain table.
  m4_rows_[1] =
      (reg[0] & VdpReg0::LockRightColumns) ? name_row(line, (reg[2] << 10) & VdpTable::Mode4Names) : m4_rows_[0];
  m4_first_name_ = 0;
  m4_scroll_fill_ = 0;
  if (!((reg[0] & VdpReg0::LockTopRows) && line < 16)) {
    m4_first_name_ = (256u - hscroll) >> 3;
    if (hscroll & 7) {
      ++m4_first_name_;
      m4_scroll_fill_ = hscroll & 7;
    }
  }
  line_facts_ready_ = true;
}

// A fine scroll shows the backdrop in the pixels it moves the first tile by.
void Vdp::m4_scroll_fill() {
  const std::uint8_t fill = std::uint8_t(kSpritePalette + (backdrop & 15));
  std::fill_n(line_buffer.background, m4_scroll_fill_, fill);
  std::fill_n(line_buffer.priority, m4_scroll_fill_, false);
  bg_pos = std::uint16_t(m4_scroll_fill_);
}

void Vdp::m4_name_address(unsigned n) {
  if (!line_facts_ready_) m4_line_facts();
  if (n == 0) m4_scroll_fill();
  const NameRow& row = name_row(n);
  fine_y = row.fine_y;
  name_addr = std::uint16_t(row.address + ((m4_first_name_ + n) & 31) * 2);
}

// Whole columns' backgrounds, when no dot of them can be observed: each
// column's background slots in order, with no dot between them.
void Vdp::draw_columns(unsigned first, unsigned count) {
  if (count == 0) return;
  if (mode4_installed_) {
    // The run's palette lookups need SSSE3; without it the columns go slot by slot.
    static const bool runs = [] {
      __builtin_cpu_init();
      return __builtin_cpu_supports("ssse3");
    }();
    if (runs) {
      m4_columns(first, count);
    } else {
      for (unsigned n = first; n < first + count; ++n) m4_column(n);
    }
  } else if (graphics2_installed_)
    tms_columns<true>(first, count);
  else if (text_installed_)
    text_columns(first, count);
  else
    tms_columns<false>(first, count);
}

// Its slots inline into it, one body per column.
[[gnu::flatten]] void Vdp::m4_column(unsigned n) {
  m4_name_address(n);
  m4_name_fetch();
  m4_pattern_fetch();
  m4_pattern_decode();
  m4_merge(n);
  m4_output(n);
}

namespace {

[[gnu::always_inline]] inline std::uint64_t tile_row_colours(std::uint32_t planes) {
  const auto& spread = VdpPlanes::spread.of;
  return spread[planes & 0xFF] | spread[(planes >> 8) & 0xFF] << 1 | spread[(planes >> 16) & 0xFF] << 2 |
         spread[planes >> 24] << 3;
}

// The 32 colours as four tables of 16 bytes (low and high bytes of colours
// 0-15 and 16-31), looked up eight pixels at a time.
class Palette {
 public:
  [[gnu::target("ssse3")]] explicit Palette(const std::uint16_t* cram) {
    const __m128i low_bytes = _mm_set1_epi16(0xFF);
    auto half = [&](int k) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cram + 16 * k));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cram + 16 * k + 8));
      return std::pair(_mm_packus_epi16(_mm_and_si128(a, low_bytes), _mm_and_si128(b, low_bytes)),
                       _mm_packus_epi16(_mm_srli_epi16(a, 8), _mm_srli_epi16(b, 8)));
    };
    std::tie(low_[0], high_[0]) = half(0);
    std::tie(low_[1], high_[1]) = half(1);
  }
  // Byte k of `colours` (below 32 once masked) picks pixel k: eight pixels.
  [[gnu::target("ssse3"), gnu::always_inline]] void look_up(__m128i colours, std::uint16_t* out) const {
    const auto [low, high] = bytes_of(colours);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(low, high));
  }
  // Sixteen pixels.
  [[gnu::target("ssse3"), gnu::always_inline]] void look_up16(__m128i colours, std::uint16_t* out) const {
    const auto [low, high] = bytes_of(colours);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(low, high));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(low, high));
  }

 private:
  // The low and high bytes of the colours picked.
  struct Bytes {
    __m128i low, high;
  };
  [[gnu::target("ssse3"), gnu::always_inline]] Bytes bytes_of(__m128i colours) const {
    const __m128i index = _mm_and_si128(colours, _mm_set1_epi8(31));
    // Bit 7 set makes a lookup give 0: colours 16-31 miss the first tables, 0-15 the second.
    const __m128i first = _mm_add_epi8(index, _mm_set1_epi8(0x70));
    const __m128i second = _mm_sub_epi8(index, _mm_set1_epi8(0x10));
    return {_mm_or_si128(_mm_shuffle_epi8(low_[0], first), _mm_shuffle_epi8(low_[1], second)),
            _mm_or_si128(_mm_shuffle_epi8(high_[0], first), _mm_shuffle_epi8(high_[1], second))};
  }

  __m128i low_[2], high_[2];
};

// A tile row's four planes to eight colours, in order or mirrored: each
// plane byte spread over eight lanes, each lane testing its pixel's bit.
class TileRows {
 public:
  [[gnu::target("ssse3")]] TileRows()
      : planes_01_(_mm_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1)),
        planes_23_(_mm_setr_epi8(2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3)),
        weights_01_(_mm_setr_epi8(1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2)),
        weights_23_(_mm_setr_epi8(4, 4, 4, 4, 4, 4, 4, 4, 8, 8, 8, 8, 8, 8, 8, 8)) {
    const auto in_order =
        _mm_setr_epi8(char(0x80), 0x40, 0x20, 0x10, 8, 4, 2, 1, char(0x80), 0x40, 0x20, 0x10, 8, 4, 2, 1);
    pixel_bits_[0] = in_order;
    pixel_bits_[1] = _mm_setr_epi8(1, 2, 4, 8, 0x10, 0x20, 0x40, char(0x80), 1, 2, 4, 8, 0x10, 0x20, 0x40, char(0x80));
  }
  // The colours in the low eight bytes.
  [[gnu::target("ssse3"), gnu::always_inline]] __m128i colours(std::uint32_t planes, bool mirrored) const {
    return colours(planes, pixel_bits_[mirrored]);
  }
  // The same, with the lanes' bits (pixel k's bit in lanes k and k + 8) given.
  [[gnu::target("ssse3"), gnu::always_inline]] __m128i colours(std::uint32_t planes, __m128i bit) const {
    const __m128i bytes = _mm_cvtsi32_si128(int(planes));
    const __m128i set_01 = _mm_cmpeq_epi8(_mm_and_si128(_mm_shuffle_epi8(bytes, planes_01_), bit), bit);
    const __m128i set_23 = _mm_cmpeq_epi8(_mm_and_si128(_mm_shuffle_epi8(bytes, planes_23_), bit), bit);
    const __m128i both = _mm_or_si128(_mm_and_si128(set_01, weights_01_), _mm_and_si128(set_23, weights_23_));
    return _mm_or_si128(both, _mm_srli_si128(both, 8));
  }

 private:
  __m128i planes_01_, planes_23_, weights_01_, weights_23_;
  __m128i pixel_bits_[2];
};

// What the attribute bits of a name (bits 9-12: mirrored, flipped, sprite
// palette, priority) make of its tile row in a run of columns: the bit each
// lane tests, the palette added to the colours and the priority bytes.
struct NameAttributes {
  alignas(16) std::uint8_t pixel_bits[16];
  alignas(16) std::uint8_t palette[16];
  std::uint64_t priority;
};
constexpr unsigned kAttributeShift = 9;
constexpr std::array<NameAttributes, 16> kNameAttributes = [] {
  std::array<NameAttributes, 16> table{};
  for (unsigned a = 0; a < 16; ++a) {
    const unsigned entry = a << kAttributeShift;
    for (unsigned k = 0; k < 16; ++k) {
      table[a].pixel_bits[k] = std::uint8_t((entry & VdpName::FlipH) ? 1u << (k & 7) : 0x80u >> (k & 7));
      table[a].palette[k] = (entry & VdpName::SpritePalette) ? 0x10 : 0;
    }
    table[a].priority = (entry & VdpName::Priority) ? VdpPlanes::every_byte : 0;
  }
  return table;
}();

}  // namespace

// A run's tile rows to the line buffer, each where the fine scroll places
// it (`shift` bytes into its column); the last column's name and planes
// are returned for the working fields. Not inlined: on its own the loop
// keeps both attribute tables' addresses in registers, an instruction a
// tile less than inlined, which outweighs the call.
[[gnu::target("ssse3"), gnu::noinline]] Vdp::RunTile Vdp::m4_run_tiles(unsigned first, unsigned end, unsigned shift) {
  // Locals, since the line buffer's bytes may alias any field.
  const std::uint8_t* const video = vram_;
  const NameRow rows[2] = {m4_rows_[0], m4_rows_[1]};
  const unsigned scroll = m4_first_name_;
  std::uint8_t* const background = line_buffer.background + shift;
  std::uint8_t* const priorities = reinterpret_cast<std::uint8_t*>(line_buffer.priority) + shift;
  const TileRows tile_rows;
  unsigned entry = 0;
  std::uint32_t planes = 0;
  // Columns 0-23 and 24-31 each from one name row.
  for (unsigned part = first < second_row_column ? 0 : 1; part < 2; ++part) {
    const unsigned from = part ? std::max(first, second_row_column) : first;
    const unsigned to = part ? end : std::min(end, second_row_column);
    const NameRow& row = rows[part];
    // The row's names lie in one 64-byte block, its tiles' rows below the end of video RAM.
    const std::uint8_t* const names = video + (row.address & kVramMask & ~63u);
    const unsigned r = row.fine_y & 7;
    const unsigned row_offsets[2] = {r * 4, (7 - r) * 4};
    for (unsigned n = from; n < to; ++n) {
      entry = get_le16(names + ((scroll + n) & 31) * 2);
      const NameAttributes& a = kNameAttributes[(entry >> kAttributeShift) & 15];
      planes = get_le32(video + (entry & VdpName::Tile) * 32u + row_offsets[bool(entry & VdpName::FlipV)]);
      // Colours stay below 16, so the palette adds to every byte without carry.
      const __m128i tile =
          _mm_add_epi8(tile_rows.colours(planes, _mm_load_si128(reinterpret_cast<const __m128i*>(a.pixel_bits))),
                       _mm_load_si128(reinterpret_cast<const __m128i*>(a.palette)));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(background + 8 * n), tile);
      std::memcpy(priorities + 8 * n, &a.priority, 8);
    }
  }
  return {std::uint16_t(entry), planes};
}

// The run's columns with sprite pixels take them where the background's is
// transparent or not in front.
[[gnu::always_inline]] inline void Vdp::m4_run_sprites(unsigned first, unsigned end) {
  std::uint8_t* const background = line_buffer.background;
  const std::uint8_t* const priorities = reinterpret_cast<const std::uint8_t*>(line_buffer.priority);
  const std::uint32_t run_columns = std::uint32_t((std::uint64_t{1} << end) - (std::uint64_t{1} << first));
  for (std::uint32_t columns = sprite_columns_ & run_columns; columns; columns &= columns - 1) {
    const unsigned at = 8 * unsigned(std::countr_zero(columns));
    std::uint64_t colours, sprites, column_priority;
    std::memcpy(&colours, background + at, 8);
    std::memcpy(&sprites, line_buffer.sprite + at, 8);
    std::memcpy(&column_priority, priorities + at, 8);
    const std::uint64_t shown = VdpPlanes::nonzero_bytes(sprites ^ VdpPlanes::sprite_palette_bytes);
    const std::uint64_t in_front =
        ~(VdpPlanes::nonzero_bytes(column_priority) & VdpPlanes::nonzero_bytes(colours & 0x0F0F0F0F0F0F0F0Full));
    const std::uint64_t taken = VdpPlanes::byte_mask(shown & in_front);
    colours = (colours & ~taken) | (sprites & taken);
    std::memcpy(background + at, &colours, 8);
  }
}

// The run's colours from the line buffer to the output row, sixteen at a time.
[[gnu::target("ssse3"), gnu::always_inline]] inline void Vdp::m4_run_output(unsigned first, unsigned end) {
  const std::uint8_t* const background = line_buffer.background;
  const Palette palette(cram);
  std::uint16_t* const out = out_line + out_x;
  const unsigned pixels_end = 8 * end;
  unsigned x = 8 * first;
  for (; x + 16 <= pixels_end; x += 16)
    palette.look_up16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(background + x)), out + (x - 8 * first));
  if (x < pixels_end)
    palette.look_up(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(background + x)), out + (x - 8 * first));
  if (first == 0) m4_mask_first_column();
}

// The working fields as the run's last column's slots leave them.
[[gnu::always_inline]] inline void Vdp::m4_end_run(unsigned last_column, RunTile tile) {
  const NameRow& row = name_row(last_column);
  name_addr = std::uint16_t(row.address + ((m4_first_name_ + last_column) & 31) * 2);
  name = tile.name;
  pattern = tile.planes;
  fine_y = row.fine_y;
  decode_tile_row(tile.planes);
}

// Whole columns as their slots would draw them one by one, with the line's
// facts taken once: each tile row goes to the line buffer (which a save
// state holds) where the fine scroll places it, the columns with sprite
// pixels merge them there, and the output row takes the run's colours from
// the buffer sixteen at a time. Where the line buffer's position is not
// where the line's scroll puts it (the display enabled mid-line, a loaded
// state), or the row would be passed, the columns go slot by slot.
[[gnu::target("ssse3")]] void Vdp::m4_columns(unsigned first, unsigned count) {
  if (!line_facts_ready_) m4_line_facts();
  const unsigned start = first == 0 ? m4_scroll_fill_ : bg_pos;
  const unsigned shift = start - 8 * first;  // the bytes of each column from the tile before
  if (shift > 7 || out_x + 8u * count > frame_width) {
    for (unsigned n = first; n < first + count; ++n) m4_column(n);
    return;
  }
  if (first == 0) m4_scroll_fill();
  const unsigned end = first + count;
  const RunTile last = m4_run_tiles(first, end, shift);
  m4_run_sprites(first, end);
  m4_run_output(first, end);
  m4_end_run(end - 1, last);
  out_x = std::uint16_t(out_x + 8 * count);
  bg_pos = std::uint16_t(std::min(start + 8 * count, LineBuffer::size));
}

void Vdp::m4_name_fetch() { name = std::uint16_t(vram(name_addr) | vram(name_addr + 1u) << 8); }

void Vdp::m4_pattern_fetch() {
  unsigned r = fine_y & 7;
  if (name & VdpName::FlipV) r = 7 - r;
  const unsigned at = (name & VdpName::Tile) * 32u + r * 4;
  pattern = vram_planes(at);
}

void Vdp::decode_tile_row(std::uint32_t planes) {
  const std::uint64_t colours = tile_row_colours(planes);
  std::memcpy(pixels, &colours, sizeof pixels);
}

void Vdp::m4_pattern_decode() {
  if (bg_pos >= 256) return;
  std::uint64_t colours = tile_row_colours(pattern);
  std::memcpy(pixels, &colours, sizeof pixels);
  if (name & VdpName::FlipH) colours = __builtin_bswap64(colours);
  // Colours stay below 16, so the palette adds to every byte without carry.
  if (name & VdpName::SpritePalette) colours += VdpPlanes::sprite_palette_bytes;
  std::memcpy(line_buffer.background + bg_pos, &colours, 8);
  std::fill_n(line_buffer.priority + bg_pos, 8, bool(name & VdpName::Priority));
  bg_pos = std::uint16_t(std::min(bg_pos + 8u, LineBuffer::size));
}

void Vdp::m4_merge(unsigned n) {
  if (!(sprite_columns_ >> n & 1)) return;
  for (unsigned i = 8 * n; i < 8 * n + 8; ++i) {
    const std::uint8_t sprite = line_buffer.sprite[i];
    if (sprite == kSpritePalette) continue;
    if (!line_buffer.priority[i] || (line_buffer.background[i] & 15) == 0) line_buffer.background[i] = sprite;
  }
}

void Vdp::m4_output(unsigned n) {
  const std::uint8_t* colour = line_buffer.background + 8 * n;
  if (out_x + 8u <= frame_width) {
    std::uint16_t* out = out_line + out_x;
#pragma GCC unroll 8
    for (unsigned k = 0; k < 8; ++k) out[k] = cram[colour[k] & 31];
    out_x = std::uint16_t(out_x + 8);
  } else {
    for (unsigned k = 0; k < 8; ++k) put_pixel(cram[colour[k] & 31]);
  }
  if (n == 0) m4_mask_first_column();
}

// The left column blank hides the tile scrolled in from the left edge.
void Vdp::m4_mask_first_column() {
  if ((reg[0] & VdpReg0::MaskFirstColumn) && !game_gear_)
    std::fill(out_line + left_border, out_line + left_border + 8, m4_backdrop());
}

void Vdp::m4_evaluate_sprites() { evaluate_steps(1); }

// Steps of two entries each; once the evaluation stops the rest do nothing.
// The table never ends within a step budget that reaches index 64 exactly:
// it is found finished by the next step.
void Vdp::m4_evaluate_steps(unsigned steps) {
  if (steps == 0 || evaluation_done || sprites_found >= mode4_sprite_limit) return;
  const unsigned zoom = reg[1] & VdpReg1::ZoomSprites;
  const int h = ((reg[1] & VdpReg1::TallSprites) ? 16 : 8) << zoom;
  const std::uint8_t* y_of = vram_ + ((reg[5] << 7) & VdpTable::Mode4Sprites);
  const bool end_marker = !tall();
  const int l = evaluation_line;
  const unsigned budget_end = evaluation_index + 2 * steps;
  const unsigned end = std::min(budget_end, 64u);
  unsigned index = evaluation_index;
  unsigned found = sprites_found;
  bool stopped = false;
  for (unsigned group = index; group < end && !stopped; group += 16) {
    const unsigned span = std::min(end - group, 16u);
    unsigned hits = VdpSpriteScan::candidates(VdpSpriteScan::packed_ys(y_of + group), l, h, end_marker);
    index = group + span;
    for (hits &= (1u << span) - 1; hits; hits &= hits - 1) {
      const unsigned i = group + unsigned(std::countr_zero(hits));
      const unsigned y = y_of[i];
      if (end_marker && y == kSpriteTableEnd) {
        evaluation_done = stopped = true;
        index = i;
        break;
      }
      const int top = y >= 240 ? int(y) - 255 : int(y) + 1;
      if (top > l || l >= top + h) continue;
      if (++found >= mode4_sprite_limit) {
        stopped = true;
        index = i;
        break;
      }
      found_sprite[found - 1] = std::uint8_t(i);
      found_row[found - 1] = std::uint8_t((l - top) >> zoom);
    }
  }
  if (index >= 64 && budget_end > 64) evaluation_done = true;
  evaluation_index = std::uint8_t(index);
  sprites_found = std::uint8_t(found);
}

void Vdp::m4_draw_sprites(unsigned step) {
  draw_sprite(2 * step);
  draw_sprite(2 * step + 1);
}

void Vdp::draw_sprite(unsigned n) {
  if (n == 0) clear_sprite_pixels();
  if (n >= sprites_found) return;
  const unsigned zoom = reg[1] & VdpReg1::ZoomSprites;
  sprite_height = std::uint8_t(((reg[1] & VdpReg1::TallSprites) ? 16 : 8) << zoom);
  sprite_width = std::uint8_t(8 << zoom);
  const unsigned table = (reg[5] << 7) & VdpTable::Mode4Sprites;
  const unsigned number = found_sprite[n];
  const unsigned attributes = first_revision_ ? table + (reg[5] & 1) * 0x80u + 2 * number : table + 0x80 + 2 * number;
  int x = vram(attributes);
  unsigned tile = vram(attributes + 1);
  if (reg[0] & VdpReg0::ShiftSprites) x -= 8;
  if (reg[6] & VdpReg6::UpperSpritePatterns) tile += 256;
  if (reg[1] & VdpReg1::TallSprites) tile &= 0x1FE;
  unsigned at = tile * 32 + found_row[n] * 4u;
  if (first_revision_) at &= 0x27FFu | ((reg[6] & 3u) << 11);
  const std::uint64_t colours = tile_row_colours(vram_planes(at));
  std::memcpy(pixels, &colours, sizeof pixels);
  // Colours stay below 16, so the sprite palette adds to every byte without carry.
  auto put = [&](int from, std::uint64_t group) {
    put_sprite_pixels(from, VdpPlanes::byte_mask(VdpPlanes::nonzero_bytes(group)),
                      group + VdpPlanes::sprite_palette_bytes);
  };
  if (zoom) {
    put(x, VdpPlanes::doubled(std::uint32_t(colours)));
    put(x + 8, VdpPlanes::doubled(std::uint32_t(colours >> 32)));
  } else {
    put(x, colours);
  }
}

void Vdp::m4_line_end() {
  if (v_region == Active && sprites_found == mode4_sprite_limit) status |= VdpStatus::SpriteOverflow;
}

std::uint8_t Vdp::m4_read_status() {
  // Mode 4 has no fifth-sprite number: those bits read as 1.
  const std::uint8_t value = status | VdpStatus::FifthSprite;
  status &= VdpStatus::FifthSprite;
  return value;
}

std::uint16_t Vdp::m4_backdrop() const { return cram[kSpritePalette + (backdrop & 15)]; }

int Vdp::m4_format() const { return game_gear_mode_ ? ColorFormat::GameGear : ColorFormat::Sms; }
