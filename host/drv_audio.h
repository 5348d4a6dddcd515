// What the emulation asks of a sound output: one stream of stereo 16-bit
// frames, each packed as left << 16 | right.
#pragma once

#include <cstdint>

class DrvAudio {
 public:
  virtual void stop() = 0;
  virtual void play() = 0;
  virtual void clear() = 0;
  virtual void write_sample(std::uint32_t frame) = 0;
  virtual void set_active(bool active) = 0;
  virtual void set_volume(unsigned percent) = 0;

 protected:
  // Drivers are owned and destroyed through their own type.
  ~DrvAudio() = default;
};
