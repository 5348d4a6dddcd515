#include "tests/program_hashes/raster_scripts.h"

#include "tests/vdp/script.h"

namespace raster {

namespace {

using vdp_test::Script;

constexpr int kMode4Sprites = 10;
constexpr int kTmsSprites = 6;

// Tile n (1-7): rows of colours n, n + 1, ... with pixel k of each row one
// brighter again, so that every scroll step and flip shows.
std::vector<std::uint8_t> mode4_tiles() {
  // Eight 32-byte tiles, four plane bytes per row; tile 0 stays blank.
  std::vector<std::uint8_t> tiles(8 * 32);
  for (unsigned tile = 1; tile < 8; ++tile)
    for (unsigned row = 0; row < 8; ++row)
      for (unsigned plane = 0; plane < 4; ++plane) {
        std::uint8_t bits = 0;
        for (unsigned k = 0; k < 8; ++k)
          if (((tile + row + (k & 3)) >> plane) & 1) bits |= std::uint8_t(0x80 >> k);
        tiles[tile * 32 + row * 4 + plane] = bits;
      }
  return tiles;
}

// Names cycle through tiles 1-7 with their flip, palette and priority bits.
std::vector<std::uint8_t> mode4_names(unsigned rows) {
  std::vector<std::uint8_t> names(32 * rows * 2);
  for (std::size_t i = 0; i < names.size() / 2; ++i) {
    names[2 * i] = std::uint8_t(1 + i % 7);
    // The mask keeps bit 0 clear and changes bits 1-4 once every seven entries: entries 7-13 get
    // 0x00, entries 14-20 get 0x02.
    names[2 * i + 1] = std::uint8_t((i / 7) % 32 & 0x1E);
  }
  return names;
}

std::vector<std::uint8_t> mode4_sprite_ys(int frame, bool tall) {
  std::vector<std::uint8_t> ys;
  for (int i = 0; i < kMode4Sprites; ++i)
    ys.push_back(std::uint8_t((frame * (i % 3 + 1) + i * 7) % (tall ? 230 : 200)));
  if (!tall) ys.push_back(0xD0);
  return ys;
}

std::vector<std::uint8_t> mode4_sprite_xs(int frame) {
  std::vector<std::uint8_t> xs;
  for (int i = 0; i < kMode4Sprites; ++i) {
    // X moves 1 to 4 pixels a frame and wraps at 256 through the cast; the second byte picks tile
    // 1-7.
    xs.push_back(std::uint8_t(frame * (i % 4 + 1) + i * 19));
    xs.push_back(std::uint8_t(1 + i % 7));
  }
  return xs;
}

}  // namespace

std::vector<std::uint8_t> mode4_image(bool tall) {
  Script s;
  s.reg(0, 0x16).reg(2, 0xFF).reg(3, 0xFF).reg(4, 0xFF).reg(5, 0xFF).reg(6, 0xFB).reg(7, 0x03).reg(10, 40);
  std::vector<std::uint8_t> palette(32);
  for (unsigned i = 0; i < 32; ++i) palette[i] = std::uint8_t(i * 11 + 5);
  s.cram(0, palette).vram(0, mode4_tiles());
  s.vram(tall ? 0x3700 : 0x3800, mode4_names(28));
  s.reg(1, tall ? 0x52 : 0x42).wait_frame().enable_interrupts();
  // One change of four in each frame besides the scroll keeps the script
  // within the player's 28 KiB.
  for (int frame = 0; frame < kFrames; ++frame) {
    s.wait_frame().reg(8, std::uint8_t(frame * 3));
    switch (frame % 4) {
      case 0: s.vram(0x3F00, mode4_sprite_ys(frame, tall)); break;
      case 1: s.vram(0x3F80, mode4_sprite_xs(frame)); break;
      case 2:
        s.reg(9, std::uint8_t(frame % 224)).cram(std::uint8_t(frame % 32), {std::uint8_t(frame)});
        s.reg(0, std::uint8_t(frame & 4 ? 0x36 : 0x16));  // the left column blank, then not
        break;
      default: s.reg(1, std::uint8_t((tall ? 0x52 : 0x42) | (frame % 8 == 3 ? 0x01 : 0)));  // zoomed sprites
    }
    s.wait_vcount(60).reg(8, std::uint8_t(255 - frame));
  }
  return s.image();
}

std::vector<std::uint8_t> tms_image() {
  Script s;
  s.reg(0, 0x02).reg(2, 0x0E).reg(3, 0xFF).reg(4, 0x03).reg(5, 0x76).reg(6, 0x03).reg(7, 0x04);
  std::vector<std::uint8_t> names(768), patterns(8 * 8), colours(8 * 8);
  for (std::size_t i = 0; i < names.size(); ++i) names[i] = std::uint8_t(i % 7);
  for (std::size_t i = 0; i < patterns.size(); ++i) {
    patterns[i] = std::uint8_t(0x81 * (i % 8) ^ (i * 37));
    colours[i] = std::uint8_t((i * 29) | 0x11);
  }
  s.vram(0x3800, names);
  for (std::uint16_t third : {0x0000, 0x0800, 0x1000})
    s.vram(third, patterns).vram(std::uint16_t(0x2000 + third), colours);
  s.fill(0x1800, 0xFF, 8).vram(0x1808, {0x3C, 0x7E, 0xFF, 0xFF, 0xFF, 0xFF, 0x7E, 0x3C});
  for (int frame = 0; frame < kFrames; ++frame) {
    s.wait_frame();
    std::vector<std::uint8_t> sprites;
    for (int i = 0; i < kTmsSprites; ++i)
      sprites.insert(sprites.end(), {std::uint8_t((frame * (i % 2 + 1) + i * 3) % 200), std::uint8_t(frame * (i + 1)),
                                     std::uint8_t(i & 1), std::uint8_t(2 + i)});
    sprites.push_back(0xD0);
    if (frame % 2 == 0) s.vram(0x3B00, sprites);
    s.reg(7, std::uint8_t(frame % 16));
    if (frame % 2)
      s.reg(1, std::uint8_t(0x40 | (frame % 3 == 0 ? 0x01 : 0) | (frame % 4 < 2 ? 0x02 : 0)));  // magnified, 16 x 16
    s.wait_vcount(100).reg(7, std::uint8_t(15 - frame % 16)).read_status();
  }
  return s.image();
}

}  // namespace raster
