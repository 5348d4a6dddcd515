// A test card in the pixel values of one ColorFormat: every colour of the
// format, colour bars, black-and-white and coloured stripes of 1 to 4 pixels
// (where NTSC artifacts and fringing show) and grey steps. Master System and
// SG-1000 cards are 284 x 242 with the console's side borders; Game Gear
// cards are 160 x 144.
#pragma once

#include <cstdint>
#include <vector>

struct TestCard {
  int width = 0;
  int height = 0;
  std::vector<std::uint16_t> pixels;
};

TestCard make_test_card(int format);
