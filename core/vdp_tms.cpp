// The TMS9918 modes: Graphics I and Graphics II with their sprites. Output
// pixels are colour indices 0-15; the two sets differ only in how the
// pattern and colour addresses are formed.
#include <algorithm>
#include <bit>
#include <cstring>

#include <emmintrin.h>

#include "core/codes.h"
#include "core/vdp.h"
#include "core/vdp_bits.h"
#include "core/vdp_planes.h"
#include "core/vdp_sprite_scan.h"

const Vdp::Renderer Vdp::graphics1_renderer = {
    &Vdp::tms_name_address, &Vdp::tms_name_fetch,  &Vdp::g1_pattern_fetch,     &Vdp::g1_color_address,
    &Vdp::tms_pattern_bits, &Vdp::tms_output,      &Vdp::tms_evaluate_sprites, &Vdp::tms_draw_sprites,
    &Vdp::tms_line_end,     &Vdp::tms_read_status, &Vdp::tms_backdrop,         &Vdp::tms_format,
};

const Vdp::Renderer Vdp::graphics2_renderer = {
    &Vdp::tms_name_address, &Vdp::tms_name_fetch,  &Vdp::g2_pattern_fetch,     &Vdp::g2_color_address,
    &Vdp::tms_pattern_bits, &Vdp::tms_output,      &Vdp::tms_evaluate_sprites, &Vdp::tms_draw_sprites,
    &Vdp::tms_line_end,     &Vdp::tms_read_status, &Vdp::tms_backdrop,         &Vdp::tms_format,
};

// Whole columns as their slots would draw them one by one, with the line's
// table addresses taken once and each column's pixels formed in a word.
template <bool Graphics2>
void Vdp::tms_columns(unsigned first, unsigned count) {
  // The word path writes straight into out_line, so it runs only when every column fits before
  // frame_width. Otherwise each column goes through the slot functions.
  if (out_x + 8u * count > frame_width) {
    for (unsigned n = first; n < first + count; ++n) tms_column<Graphics2>(n);
    return;
  }
  const unsigned names = ((reg[2] & VdpTable::TmsNames) << 10) + (line >> 3) * 32u;
  const unsigned fine = line & 7u;
  unsigned patterns, colours, colour_mask = 0xFF;
  if constexpr (Graphics2) {
    const unsigned third = (line >> 3) / 8;
    third_offset = 0;
    if (third == 1 && (reg[4] & 1)) third_offset = 0x800;
    if (third == 2 && (reg[4] & 2)) third_offset = 0x1000;
    patterns = ((reg[4] & VdpTable::TmsUpperHalf) ? 0x2000u : 0u) + fine + third_offset;
    colours = ((reg[3] & VdpTable::TmsColoursUpperHalf) ? 0x2000u : 0u) + third_offset + fine;
    // The name is masked by register 3 shifted left with bit 0 set, so 0x1F gives mask 0x3F.
    colour_mask = (reg[3] << 1) | 1u;
  } else {
    patterns = (reg[4] & VdpTable::TmsPatterns) * 2048u + fine;
    colours = reg[3] * 64u;
  }
  const std::uint8_t fill = backdrop & 15;
  std::uint16_t* out = out_line + out_x;
  for (unsigned n = first; n < first + count; ++n, out += 8) {
    const unsigned entry = vram(names + n);
    const std::uint8_t bits = vram(patterns + entry * 8u);
    const unsigned colour_at = Graphics2 ? colours + (colour_mask & entry) * 8u : colours + entry / 8u;
    const std::uint64_t spread = VdpPlanes::spread.of[bits];
    std::memcpy(line_buffer.background + 8 * n, &spread, 8);
    const std::uint8_t pair = vram(colour_at);
    // A zero nibble in the colour byte shows the backdrop's colour.
    const std::uint64_t fore = (pair >> 4) ? pair >> 4 : fill;
    const std::uint64_t back = (pair & 15) ? pair & 15 : fill;
    // Each byte of spread is 0 or 1, and fore ^ back is at most 15, so the product has no carries.
    // Xoring with back in every byte yields fore where a bit is set: with fore 15 and back 4, a
    // set byte gives 4 ^ 11 = 15.
    std::uint64_t shown = back * VdpPlanes::every_byte ^ spread * (fore ^ back);
    // Only columns flagged in sprite_columns_ are checked. A sprite byte of 0 or kSpritePalette
    // holds no sprite pixel and leaves the background.
    if (sprite_columns_ >> n & 1) {
      std::uint64_t sprites;
      std::memcpy(&sprites, line_buffer.sprite + 8 * n, 8);
      for (unsigned k = 0; k < 8; ++k) {
        const std::uint64_t sprite = sprites >> 8 * k & 0xFF;
        if (sprite != kSpritePalette && sprite != 0)
          shown = (shown & ~(std::uint64_t{0xFF} << 8 * k)) | sprite << 8 * k;
      }
    }
    // Interleaving with zero bytes widens the eight colours to 16-bit pixels, with pixel k at
    // out[k].
    const __m128i wide = _mm_unpacklo_epi8(_mm_cvtsi64_si128(std::int64_t(shown)), _mm_setzero_si128());
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), wide);
    if (n == 0 && (reg[0] & VdpReg0::MaskFirstColumn))
      std::fill(out_line + left_border, out_line + left_border + 8, std::uint16_t(fill));
    // The last column leaves name_addr, name, pattern and color_addr as the slot path would.
    if (n == first + count - 1) {
      name_addr = std::uint16_t(names + n);
      name = std::uint16_t(entry);
      pattern = bits;
      color_addr = std::uint16_t(colour_at);
    }
  }
  out_x = std::uint16_t(out_x + 8 * count);
}
// Instantiated for Graphics I (false) and Graphics II (true).
template void Vdp::tms_columns<false>(unsigned, unsigned);
template void Vdp::tms_columns<true>(unsigned, unsigned);

// A whole column's background with its slots inlined.
template <bool Graphics2>
[[gnu::flatten]] void Vdp::tms_column(unsigned n) {
  // Same order as the slots: name, pattern, colour address, bits, output.
  tms_name_address(n);
  tms_name_fetch();
  if constexpr (Graphics2) {
    g2_pattern_fetch();
    g2_color_address();
  } else {
    g1_pattern_fetch();
    g1_color_address();
  }
  tms_pattern_bits(n);
  tms_output(n);
}
template void Vdp::tms_column<false>(unsigned);
template void Vdp::tms_column<true>(unsigned);

void Vdp::tms_name_address(unsigned n) {
  name_addr = std::uint16_t(((reg[2] & VdpTable::TmsNames) << 10) + n + (line >> 3) * 32u);
}

void Vdp::tms_name_fetch() { name = vram(name_addr); }

// The pattern byte waits in the low bits of the pattern word.
void Vdp::g1_pattern_fetch() { pattern = vram((reg[4] & VdpTable::TmsPatterns) * 2048u + name * 8u + (line & 7u)); }

void Vdp::g2_pattern_fetch() {
  const unsigned third = (line >> 3) / 8;
  third_offset = 0;
  if (third == 1 && (reg[4] & 1)) third_offset = 0x800;
  if (third == 2 && (reg[4] & 2)) third_offset = 0x1000;
  pattern = vram(((reg[4] & VdpTable::TmsUpperHalf) ? 0x2000u : 0u) + name * 8u + (line & 7u) + third_offset);
}

void Vdp::g1_color_address() { color_addr = std::uint16_t(reg[3] * 64u + name / 8u); }

// Matches the word path's colour_at, with the pattern row added here.
void Vdp::g2_color_address() {
  color_addr = std::uint16_t(((reg[3] & VdpTable::TmsColoursUpperHalf) ? 0x2000u : 0u) + third_offset + (line & 7u) +
                             ((((reg[3] << 1) | 1u) & name) * 8u));
}

void Vdp::tms_pattern_bits(unsigned n) {
  std::memcpy(line_buffer.background + 8 * n, &VdpPlanes::spread.of[pattern & 0xFF], 8);
}

// color_addr must already be set by g1_color_address or g2_color_address.
void Vdp::tms_output(unsigned n) {
  const std::uint8_t colours = vram(color_addr);
  const std::uint8_t fill = backdrop & 15;
  const std::uint8_t fore = (colours >> 4) ? colours >> 4 : fill;
  const std::uint8_t back = (colours & 15) ? colours & 15 : fill;
  const std::uint8_t* bits = line_buffer.background + 8 * n;
  const std::uint8_t* sprite = line_buffer.sprite + 8 * n;
  const bool sprites_here = sprite_columns_ >> n & 1;
  auto pixel = [&](unsigned k) -> std::uint16_t {
    if (sprites_here && sprite[k] != kSpritePalette && sprite[k] != 0) return sprite[k];
    return bits[k] ? fore : back;
  };
  // A column that would cross frame_width is output pixel by pixel through put_pixel.
  if (out_x + 8u <= frame_width) {
    std::uint16_t* out = out_line + out_x;
#pragma GCC unroll 8
    for (unsigned k = 0; k < 8; ++k) out[k] = pixel(k);
    out_x = std::uint16_t(out_x + 8);
  } else {
    for (unsigned k = 0; k < 8; ++k) put_pixel(pixel(k));
  }
  if (n == 0 && (reg[0] & VdpReg0::MaskFirstColumn))
    std::fill(out_line + left_border, out_line + left_border + 8, std::uint16_t(fill));
}

void Vdp::tms_evaluate_sprites() { evaluate_steps(1); }

// Steps of one entry each; once the evaluation stops the rest do nothing.
// The index stays at the last entry, which every further step looks at
// again. Entries that cannot end the table or cover the line are passed
// over a run at a time.
void Vdp::tms_evaluate_steps(unsigned steps) {
  const unsigned magnify = reg[1] & VdpReg1::ZoomSprites;
  // 8 or 16 lines, doubled when magnified: tall magnified sprites are 32 lines.
  const int h = ((reg[1] & VdpReg1::TallSprites) ? 16 : 8) << magnify;
  const unsigned table = (reg[5] << 7) & VdpTable::TmsSprites;
  std::uint32_t candidates = 0;
  // The scan reads the Y bytes of entries 0-15 and 16-31 (64 bytes apart) in one go. It is used
  // only when a call takes several steps.
  const bool scanned = steps > 1 && evaluation_index < 31 && !evaluation_done;
  if (scanned) {
    const std::uint8_t* entries = vram_ + table;
    const std::int32_t l = evaluation_line;
    candidates = VdpSpriteScan::candidates(VdpSpriteScan::spaced_ys(entries), l, h, true) |
                 VdpSpriteScan::candidates(VdpSpriteScan::spaced_ys(entries + 64), l, h, true) << 16;
  }
  for (; steps && !evaluation_done && sprites_found < tms_sprite_limit; --steps) {
    if (scanned && evaluation_index < 31) {
      // Non-candidates are skipped in a run that stops before entry 31 and within the steps left.
      // With index 3 and the next candidate at 7, four steps are spent and the index becomes 7.
      const unsigned run = std::min(steps, 31u - evaluation_index);
      const unsigned misses = std::min<unsigned>(run, std::countr_zero(candidates >> evaluation_index));
      evaluation_index = std::uint8_t(evaluation_index + misses);
      steps -= misses;
      if (steps == 0) return;
    }
    const unsigned y = vram(table + evaluation_index * 4u);
    if (y == kSpriteTableEnd) {
      evaluation_done = true;
      return;
    }
    const std::uint8_t found = sprites_found;
    // The top is one line below Y, and Y from 224 counts as negative: 240 gives -15 and 255 gives
    // 0.
    if (!consider_sprite(y >= 224 ? int(y) - 255 : int(y) + 1, h, magnify, tms_sprite_limit)) return;
    // Entry 31 is the last: the index stays there, and the loop ends if nothing new was found.
    if (evaluation_index < 31)
      ++evaluation_index;
    else if (sprites_found == found)
      return;  // the steps left look at the same entry and find the same
  }
}

void Vdp::tms_draw_sprites(unsigned i) {
  if (i == 0) clear_sprite_pixels();
  if (i >= sprites_found) return;
  const bool magnified = reg[1] & VdpReg1::ZoomSprites;
  const unsigned entry = ((reg[5] << 7) & VdpTable::TmsSprites) + found_sprite[i] * 4u;
  int x = vram(entry + 1);
  const unsigned pattern_name = vram(entry + 2);
  const std::uint8_t attribute = vram(entry + 3);
  // The EarlyClock attribute moves the sprite 32 pixels left.
  if (attribute & VdpTmsSprite::EarlyClock) x -= 32;
  const unsigned base = (reg[6] & VdpTable::TmsSpritePatterns) << 11;
  const unsigned row = found_row[i];
  const std::uint8_t colour = attribute & VdpTmsSprite::Colour;
  if (!(reg[1] & VdpReg1::TallSprites)) {
    tms_draw_byte(x, vram(base + pattern_name * 8 + row), colour, magnified);
    return;
  }
  // Tall sprites use a 32-byte block at the name rounded down to a multiple of 4. The left half is
  // bytes 0-15, the right half bytes 16-31. Name 0x0B starts at base + 64.
  const unsigned wide = base + (pattern_name / 4) * 32;
  tms_draw_byte(x, vram(wide + row), colour, magnified);
  tms_draw_byte(x + (magnified ? 16 : 8), vram(wide + 16 + row), colour, magnified);
}

void Vdp::tms_draw_byte(int x, std::uint8_t bits, std::uint8_t colour, bool magnified) {
  // Multiplying by 0xFF turns each 0x01 pixel byte into a 0xFF mask byte. When magnified, the low
  // four pixels double into the first eight and the high four into the next eight.
  const std::uint64_t shape = VdpPlanes::spread.of[bits] * 0xFF;
  const std::uint64_t colours = colour * VdpPlanes::every_byte;
  if (magnified) {
    put_sprite_pixels(x, VdpPlanes::doubled(std::uint32_t(shape)), colours);
    put_sprite_pixels(x + 8, VdpPlanes::doubled(std::uint32_t(shape >> 32)), colours);
  } else {
    put_sprite_pixels(x, shape, colours);
  }
}

void Vdp::tms_line_end() {
  if (v_region != Active) return;
  // On active lines, the status's fifth-sprite field takes the evaluation index. The overflow flag
  // is set when the limit was reached and cleared otherwise.
  status = std::uint8_t((status & ~VdpStatus::FifthSprite) | evaluation_index);
  status = std::uint8_t(sprites_found == tms_sprite_limit ? status | VdpStatus::SpriteOverflow
                                                          : status & ~VdpStatus::SpriteOverflow);
}

std::uint8_t Vdp::tms_read_status() {
  const std::uint8_t value = status;
  // The value returned is taken before the frame interrupt and collision flags are cleared.
  status &= std::uint8_t(~(VdpStatus::FrameIrq | VdpStatus::Collision));
  return value;
}

std::uint16_t Vdp::tms_backdrop() const { return backdrop & 15; }

int Vdp::tms_format() const {
  // The SG-1000 format is chosen before the Game Gear check.
  if (sg1000_) return ColorFormat::Sg1000;
  return game_gear_ ? ColorFormat::GameGearTms : ColorFormat::SmsTms;
}
