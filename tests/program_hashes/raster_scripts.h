// Video-chip scripts that change the picture in every frame and in mid-frame:
// scroll, sprites, palette, registers, line interrupts. They run on the
// assembled script player for the hash cases.
#pragma once

#include <cstdint>
#include <vector>

namespace raster {

constexpr int kFrames = 600;

// Mode 4: tiles, 10 sprites that wander (9 share lines at times), both
// scrolls changed in mid-frame, the left column blanked every other frame,
// a line interrupt every 41 lines. `tall` chooses the 224-line screen.
std::vector<std::uint8_t> mode4_image(bool tall);
// Graphics II with moving sprites (5 on a line at times) and the backdrop
// changed in mid-frame.
std::vector<std::uint8_t> tms_image();

}  // namespace raster
