// The 16 TMS9918 colours of a Graphics I screen (tms_colours.s), pixel by
// pixel, as each console's chip shows them: the Master System's own
// colours, the SG-1000's palette, and the Game Gear's colours as they were.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "core/codes.h"
#include "core/emulator.h"
#include "devkit/headless/session.h"
#include "tests/support/harness.h"

namespace {

using Rgb = std::array<std::uint8_t, 3>;
using Palette = std::array<Rgb, 16>;

// The palette values a first-revision Master System shows for TMS colours
// 0-15 (--BBGGRR, two bits a channel).
constexpr std::uint8_t kMeasuredSms[16] = {0x00, 0x00, 0x08, 0x0C, 0x10, 0x30, 0x01, 0x3C,
                                           0x02, 0x03, 0x05, 0x0F, 0x04, 0x33, 0x15, 0x3F};

Palette master_system_palette() {
  constexpr std::uint8_t levels[4] = {0, 85, 170, 255};
  Palette p;
  for (unsigned i = 0; i < 16; ++i) {
    const unsigned v = kMeasuredSms[i];
    p[i] = {levels[v & 3], levels[(v >> 2) & 3], levels[(v >> 4) & 3]};
  }
  return p;
}

constexpr Palette kSg1000 = {{{0, 0, 0},
                              {0, 0, 0},
                              {33, 200, 66},
                              {94, 220, 120},
                              {84, 85, 237},
                              {125, 118, 252},
                              {212, 82, 77},
                              {66, 235, 245},
                              {252, 85, 84},
                              {255, 121, 120},
                              {212, 193, 84},
                              {230, 206, 84},
                              {33, 176, 59},
                              {201, 91, 186},
                              {204, 204, 204},
                              {255, 255, 255}}};

constexpr Palette kGameGear = {{{0, 0, 0},
                                {0, 0, 0},
                                {32, 192, 32},
                                {96, 224, 96},
                                {32, 32, 224},
                                {64, 96, 224},
                                {160, 32, 32},
                                {64, 192, 224},
                                {224, 32, 32},
                                {224, 96, 96},
                                {192, 192, 32},
                                {192, 192, 128},
                                {32, 128, 32},
                                {192, 64, 160},
                                {160, 160, 160},
                                {224, 224, 224}}};

// The colour the screen gives active pixel x: colour i in the left half of
// tile columns 2i and 2i + 1, colour (i + 8) & 15 in the right half.
unsigned colour_at(unsigned x) {
  const unsigned i = x / 16;
  return x % 8 < 4 ? i : (i + 8) & 15;
}

TEST(VdpTmsColours, EveryPixelInTheConsolesOwnColours) {
  const struct {
    const char* what;
    int system;
    unsigned revision;
    int format;
    Palette palette;
  } cases[] = {
      {"Master System, first revision", SystemType::Sms, 0, ColorFormat::SmsTms, master_system_palette()},
      {"Master System, second revision", SystemType::Sms, 1, ColorFormat::SmsTms, master_system_palette()},
      {"SG-1000", SystemType::Sg1000, 0, ColorFormat::Sg1000, kSg1000},
      {"Game Gear", SystemType::GameGear, 0, ColorFormat::GameGearTms, kGameGear},
  };
  for (const auto& c : cases) {
    Emulator::set_sms_revision(c.revision);
    headless::Session session;
    session.load(harness::fixture("tms_colours", 32 * 1024), c.system, Region::Usa);
    session.run_frames(5);
    const headless::Frame& frame = session.last_frame();
    EXPECT_EQ(frame.format, c.format) << c.what;
    const headless::Image image = frame.image();
    // The Game Gear shows active pixels 48-207 of lines 24-167.
    const bool gg = c.system == SystemType::GameGear;
    const unsigned left = gg ? 48 : 0, top = gg ? 24 : 0;
    const unsigned first_row = gg ? 0 : 27 - 1, first_column = gg ? 0 : 13;
    const unsigned width = gg ? 160 : 256, height = gg ? 144 : 192;
    unsigned wrong = 0;
    for (unsigned y = 0; y < height; ++y) {
      for (unsigned x = 0; x < width; ++x) {
        const std::uint8_t* rgb = image.pixel(first_column + x, first_row + y);
        const Rgb& want = c.palette[colour_at(left + x)];
        if (Rgb{rgb[0], rgb[1], rgb[2]} != want && wrong++ < 4) {
          ADD_FAILURE() << c.what << ": active pixel " << left + x << "," << top + y << " (colour "
                        << colour_at(left + x) << ") is " << int(rgb[0]) << "," << int(rgb[1]) << "," << int(rgb[2])
                        << ", not " << int(want[0]) << "," << int(want[1]) << "," << int(want[2]);
        }
      }
    }
    EXPECT_EQ(wrong, 0u) << c.what;
  }
  Emulator::set_sms_revision(1);
}

}  // namespace
