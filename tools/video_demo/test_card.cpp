/*
 * Colours each test-card pixel from its position, and from the frame number for the marker; the
 * overlays are tested first, then the background bands.
 */
#include "tools/video_demo/test_card.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr uint32_t bars[8] = {0xFFFFFF, 0xFFFF00, 0x00FFFF, 0x00FF00, 0xFF00FF, 0xFF0000, 0x0000FF, 0x000000};

uint32_t grey(int level) { return uint32_t(level) * 0x010101u; }

uint32_t background(int x, int y) {
  if (y < 128) return bars[x / 32];
  // Sixteen grey steps: x = 255 gives 15 * 17 = 255.
  if (y < 160) return grey((x / 16) * 17);
  if (x < 64) return (x & 1) ? 0xFFFFFF : 0x000000;         // one-pixel columns
  if (x < 128) return ((x / 2) & 1) ? 0xFFFFFF : 0x000000;  // two-pixel columns
  if (x < 192) return ((x / 4 + y / 4) & 1) ? 0xFFFFFF : 0x000000;
  // Across x = 192 to 255, red rises from 0 to 252 while blue falls from 255 to 3.
  return uint32_t((x - 192) * 4) << 16 | uint32_t(255 - (x - 192) * 4);  // blue to red
}

}  // namespace

uint32_t test_card(int x, int y, unsigned frame) {
  if (x == 0 || y == 0 || x == card_width - 1 || y == card_height - 1) return 0xFFFFFF;
  double dx = x - 127.5, dy = y - 95.5;
  if (std::abs(std::sqrt(dx * dx + dy * dy) - 80.0) < 0.75) return 0xFFFFFF;
  if ((x == 127 || x == 128) && y > 80 && y < 112) return 0xFFFFFF;
  if ((y == 95 || y == 96) && x > 112 && x < 144) return 0xFFFFFF;
  // The marker's left edge cycles through 4 to 243, which keeps it inside the border.
  int marker = int(frame % unsigned(card_width - 16)) + 4;
  if (y >= 150 && y < 158 && x >= marker && x < marker + 8) return 0xFF8000;
  return background(x, y);
}
