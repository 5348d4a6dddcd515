// A 256 x 192 test card for looking at the picture driver: colour bars, a
// grey ramp, fine detail that shows the scaling filter, a circle that shows
// the aspect, a border, and a marker that moves every frame.
#pragma once

#include <cstdint>

constexpr int card_width = 256, card_height = 192;

// 0xRRGGBB of pixel (x, y) on frame number `frame`.
uint32_t test_card(int x, int y, unsigned frame);
