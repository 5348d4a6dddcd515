#include "devkit/test_card/test_card.h"

#include <functional>

#include "core/codes.h"

namespace {

struct Scheme {
  std::uint16_t black, white, red, green, blue, yellow, cyan, magenta, border;
  std::vector<std::uint16_t> palette;  // every colour of the format
  std::vector<std::uint16_t> greys;    // dark to light
};

Scheme scheme(int format) {
  Scheme s;
  switch (format) {
    case ColorFormat::Sms:
      s = {0x00, 0x3F, 0x03, 0x0C, 0x30, 0x0F, 0x3C, 0x33, 0x15, {}, {0x00, 0x15, 0x2A, 0x3F}};
      for (std::uint16_t c = 0; c < 64; ++c) s.palette.push_back(c);
      break;
    case ColorFormat::GameGear:
      s = {0x000, 0xFFF, 0x00F, 0x0F0, 0xF00, 0x0FF, 0xFF0, 0xF0F, 0x555, {}, {}};
      for (std::uint16_t c = 0; c < 4096; ++c) s.palette.push_back(c);
      for (std::uint16_t g = 0; g < 16; ++g) s.greys.push_back(std::uint16_t(g * 0x111));
      break;
    default:  // the TMS9918 formats
      s = {1, 15, 8, 2, 4, 11, 7, 13, 14, {}, {1, 14, 15}};
      for (std::uint16_t c = 0; c < 16; ++c) s.palette.push_back(c);
      break;
  }
  return s;
}

class Canvas {
 public:
  Canvas(int width, int height, std::uint16_t fill)
      : card_{width, height, std::vector<std::uint16_t>(std::size_t(width) * height, fill)} {}

  void draw(int x0, int y0, int x1, int y1, const std::function<std::uint16_t(int, int)>& colour) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) card_.pixels[std::size_t(y) * card_.width + x] = colour(x - x0, y - y0);
  }
  void fill(int x0, int y0, int x1, int y1, std::uint16_t c) {
    draw(x0, y0, x1, y1, [c](int, int) { return c; });
  }
  TestCard take() { return std::move(card_); }

 private:
  TestCard card_;
};

// Splits [x0, x1) into `n` equal sections and draws section i with paint(i, ...).
void sections(Canvas& c, int x0, int x1, int y0, int y1, int n,
              const std::function<std::uint16_t(int, int, int)>& paint) {
  const int w = (x1 - x0) / n;
  for (int i = 0; i < n; ++i)
    c.draw(x0 + i * w, y0, x0 + (i + 1) * w, y1, [&](int x, int y) { return paint(i, x, y); });
}

// Four bands of height h, `gap` apart, from row y.
void bands(Canvas& c, const Scheme& s, int x0, int x1, int y, int h, int gap) {
  const std::uint16_t bars[8] = {s.white, s.yellow, s.cyan, s.green, s.magenta, s.red, s.blue, s.black};
  sections(c, x0, x1, y, y + h, 8, [&](int i, int, int) { return bars[i]; });
  y += h + gap;
  // Black-and-white stripes 1, 2, 3 and 4 pixels wide.
  sections(c, x0, x1, y, y + h, 4, [&](int i, int x, int) { return (x / (i + 1)) % 2 ? s.black : s.white; });
  y += h + gap;
  // One-pixel stripes of complementary colours, then a checkerboard.
  const std::uint16_t pairs[3][2] = {{s.red, s.cyan}, {s.blue, s.yellow}, {s.green, s.magenta}};
  sections(c, x0, x1, y, y + h, 4, [&](int i, int x, int yy) {
    if (i == 3) return (x + yy) % 2 ? s.black : s.white;
    return pairs[i][x % 2];
  });
  y += h + gap;
  sections(c, x0, x1, y, y + h, int(s.greys.size()), [&](int i, int, int) { return s.greys[i]; });
}

TestCard console_card(const Scheme& s) {
  // 13 pixels of left border, 256 active, 15 of right border.
  constexpr int width = 284, height = 242, left = 13, right = 269;
  Canvas c(width, height, s.border);
  c.fill(left, 8, right, height - 8, s.black);
  const int n = int(s.palette.size());
  const int per_row = 16, rows = n / per_row, cell_h = 64 / rows;
  c.draw(left, 16, right, 16 + 64, [&](int x, int y) { return s.palette[(y / cell_h) * per_row + x / 16]; });
  bands(c, s, left, right, 96, 28, 6);
  return c.take();
}

TestCard game_gear_card(const Scheme& s) {
  constexpr int width = 160, height = 144;
  Canvas c(width, height, s.black);
  // 64 x 64 cells of 2 x 1 pixels: red across and green down each of the
  // 16 tiles, blue from tile to tile.
  c.draw(16, 0, 144, 64, [&](int x, int y) {
    const int cx = x / 2;
    return s.palette[((y >> 4) * 4 + (cx >> 4)) << 8 | (y & 15) << 4 | (cx & 15)];
  });
  bands(c, s, 0, width, 68, 16, 3);
  return c.take();
}

}  // namespace

TestCard make_test_card(int format) {
  const Scheme s = scheme(format);
  return format == ColorFormat::GameGear ? game_gear_card(s) : console_card(s);
}
