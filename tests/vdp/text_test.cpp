// Text mode drawn from a program's own screen (text_screen.s): every cell of
// the 40 x 24, the borders, register 7's colours, and no sprites, on each
// console whose chip has the mode.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "core/codes.h"
#include "core/emulator.h"
#include "core/vdp_bits.h"
#include "devkit/headless/session.h"
#include "tests/support/harness.h"

namespace {

constexpr unsigned kCells = 40, kRows = 24, kCellWidth = 6, kBorder = 8;

// The colour index of active pixel (x, y), when the frame shows it.
std::optional<std::uint16_t> active_pixel(const headless::Frame& frame, int system, unsigned x, unsigned y) {
  if (system != SystemType::GameGear) return frame.pixels[(27 - 1 + y) * frame.width + 13 + x];
  // The Game Gear's window: active pixels 48-207 of lines 24-167.
  if (x < 48 || x >= 48 + frame.width || y < 24 || y >= 24 + frame.height) return std::nullopt;
  return frame.pixels[(y - 24) * frame.width + (x - 48)];
}

// What the chip shows at (x, y) from the program's video memory.
std::uint16_t expected_pixel(const std::uint8_t* vram, std::uint8_t colours, unsigned x, unsigned y) {
  const std::uint16_t back = colours & 15;
  const std::uint16_t fore = (colours >> 4) ? colours >> 4 : back;
  if (x < kBorder || x >= kBorder + kCells * kCellWidth) return back;
  const unsigned cell = (x - kBorder) / kCellWidth;
  const std::uint8_t name = vram[0x0800 + (y / 8) * kCells + cell];
  const std::uint8_t bits = vram[name * 8 + (y & 7)];
  return (bits >> (7 - (x - kBorder) % kCellWidth)) & 1 ? fore : back;
}

struct Shown {
  unsigned cells_seen = 0, cells_drawn = 0, border_pixels_wrong = 0;
  std::uint8_t status = 0;
  bool finished = false;
};

Shown run_text_screen(int system, std::uint8_t colours) {
  std::vector<std::uint8_t> image = harness::fixture("text_screen", 32 * 1024);
  image[0x100] = colours;
  headless::Session session;
  session.load(image, system, Region::Usa);
  session.run_frames(10);
  const headless::Frame& frame = session.last_frame();
  const std::uint8_t* vram = Emulator::memory_data(MemoryKind::VideoRam);
  Shown shown;
  for (unsigned row = 0; row < kRows; ++row) {
    for (unsigned cell = 0; cell < kCells; ++cell) {
      bool seen = true, drawn = true;
      for (unsigned y = row * 8; y < row * 8 + 8; ++y) {
        for (unsigned x = kBorder + cell * kCellWidth; x < kBorder + (cell + 1) * kCellWidth; ++x) {
          const auto pixel = active_pixel(frame, system, x, y);
          seen = seen && pixel;
          drawn = drawn && pixel && *pixel == expected_pixel(vram, colours, x, y);
        }
      }
      shown.cells_seen += seen;
      shown.cells_drawn += seen && drawn;
    }
  }
  for (unsigned y = 0; y < 192; ++y) {
    for (unsigned x : {0u, 7u, 248u, 255u}) {
      const auto pixel = active_pixel(frame, system, x, y);
      if (pixel && *pixel != (colours & 15)) ++shown.border_pixels_wrong;
    }
  }
  shown.status = harness::ram(0xC000);
  shown.finished = harness::ram(0xC001) == 0xA5;
  return shown;
}

TEST(VdpText, EveryCellDrawnFromItsNameAndPattern) {
  const struct {
    const char* what;
    int system;
    std::uint8_t colours;
    unsigned cells_seen;
  } cases[] = {
      {"SG-1000", SystemType::Sg1000, 0xF4, 960},
      {"Master System with M4 clear", SystemType::Sms, 0x1E, 960},
      {"Game Gear with M4 clear", SystemType::GameGear, 0x6A, 26 * 18},
      {"foreground 0 shows the backdrop", SystemType::Sg1000, 0x07, 960},
  };
  for (const auto& c : cases) {
    const Shown shown = run_text_screen(c.system, c.colours);
    EXPECT_EQ(shown.cells_seen, c.cells_seen) << c.what;
    EXPECT_EQ(shown.cells_drawn, c.cells_seen) << c.what << ": cells drawn";
    EXPECT_EQ(shown.border_pixels_wrong, 0u) << c.what;
    // Six sprites on line 50: neither drawn nor counted.
    EXPECT_FALSE(shown.status & (VdpStatus::SpriteOverflow | VdpStatus::Collision)) << c.what;
    EXPECT_TRUE(shown.finished) << c.what << ": the program read the status on line 52";
  }
}

}  // namespace
