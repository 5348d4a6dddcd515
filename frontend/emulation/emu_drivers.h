// The drivers the emulation host owns, seen through what it asks of each, so
// that tests can hand it recording ones. `EmuDrivers::real` gives the
// program's own.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "host/drv_audio.h"
#include "host/drv_input.h"
#include "host/drv_video.h"
#include "platform/audio_buffer.h"
#include "platform/video_types.h"

class ScreenDriver : public DrvVideo {
 public:
  virtual ~ScreenDriver() = default;
  // Throws the bare key "d3d_error".
  virtual void create(VideoWindow window, int width, int height, bool vsync, bool fullscreen) = 0;
  virtual void set_aspect(bool correct) = 0;
  virtual void set_filter(int kind) = 0;
  virtual void set_scanlines(bool on, unsigned intensity) = 0;
  virtual void show_message(const std::string& text, int frames, bool error) = 0;
  virtual void clear() = 0;
};

class SoundDriver : public DrvAudio {
 public:
  virtual ~SoundDriver() = default;
  // Throws the bare key "dsound_error".
  virtual void create(VideoWindow window, unsigned speed, int correction) = 0;
  // False while the created driver has no device to play on: it keeps real
  // time by the clock meanwhile, and plays once one opens.
  virtual bool has_output() const = 0;
};

class InputDriver : public DrvInput {
 public:
  virtual ~InputDriver() = default;
  // Throws the bare key "din_error".
  virtual void create(VideoWindow window) = 0;
};

struct EmuDrivers {
  std::array<std::unique_ptr<ScreenDriver>, 2> screens;  // screen 1, screen 2
  std::array<std::unique_ptr<SoundDriver>, 2> sounds;    // buffer A, buffer B
  std::unique_ptr<InputDriver> input;
  // Calendar time in whole seconds.
  std::int64_t (*clock)() = nullptr;

  static EmuDrivers real();
  // The program's sound driver; `make_buffer`, when given, makes the buffer
  // it plays into in place of a device (see DSound).
  static std::unique_ptr<SoundDriver> real_sound(std::function<std::unique_ptr<AudioBuffer>()> make_buffer = {});
};
