// One finished core frame onto a screen: the colour tables brought up to
// date, the current filter rendering straight into the driver's locked
// surface, then the driver's present.
#pragma once

#include <cstdint>

#include "host/color_tables.h"
#include "host/drv_video.h"

// False when the driver had no surface to lend (no device, or a lost one not
// yet back): the frame is dropped and nothing is presented.
bool present_frame(ColorTables& colors, DrvVideo& video, const std::uint16_t* pixels, int width, int height,
                   int format);
// The same up to the present, which is left to the caller.
bool render_frame(ColorTables& colors, DrvVideo& video, const std::uint16_t* pixels, int width, int height,
                   int format);
