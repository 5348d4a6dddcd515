// host/ holds the drivers and picture filters that show the core's pictures,
// play its sound and read the player's input on the computer the program runs
// on, which is what "host" means in this folder (host colours, host input codes).
//
// What the emulation needs of a picture driver.
#pragma once

#include <cstdint>

#include "platform/video_types.h"

class DrvVideo {
 public:
  // Lends the frame surface for a picture of source_width x source_height
  // 32-bit XRGB pixels (at most 1024 x 1024); false drops the frame.
  virtual bool lock(uint32_t*& pixels, int& pitch, int source_width, int source_height) = 0;
  virtual void unlock() = 0;
  virtual VideoResult present() = 0;
  virtual void set_show_counter(bool show) = 0;
  virtual void set_counter(unsigned value) = 0;

 protected:
  ~DrvVideo() = default;
};
