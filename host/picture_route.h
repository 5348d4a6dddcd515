// The road of one core frame to a screen, shared by every host of the core:
// colour tables brought up to date, the current filter rendering straight
// into the driver's locked surface, then the driver's present.
#pragma once

#include <cstdint>

#include "host/color_tables.h"
#include "host/drv_video.h"

// False when the driver could not lend a surface (no device, or a lost one
// not yet reset): the frame is dropped, nothing is rendered or presented.
bool show_picture(ColorTables& colors, DrvVideo& video, const std::uint16_t* pixels, int width, int height,
                  int format);
