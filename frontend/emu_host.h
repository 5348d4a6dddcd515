// The bridge between the emulation core and the rest of the program: owns the
// two screens, the two sound buffers and the input driver, the colour tables
// with the current filter and the FM resampler; answers the core's four
// callbacks; pushes every setting into the drivers, tables and core at once.
// There is one, reached by the core's callbacks through `EmuHost::instance`.
#pragma once

#include <array>
#include <cstdint>

#include "frontend/emu_drivers.h"
#include "host/color_tables.h"
#include "host/frame_counter.h"
#include "host/resampler.h"

class HostWindows;

class EmuHost {
 public:
  static constexpr int message_frames = 90;

  explicit EmuHost(HostWindows* windows, EmuDrivers drivers = EmuDrivers::real());
  ~EmuHost();
  EmuHost(const EmuHost&) = delete;
  EmuHost& operator=(const EmuHost&) = delete;

  static EmuHost* instance;

  // One frame of unit 1 (unit 2 runs inside it in link mode).
  void run_frame();
  void power();
  void reset();
  bool is_running() const { return running; }

  // The core's callbacks. `screen` 0 is unit 1, any other unit 2.
  void video_frame(const std::uint16_t* pixels, int width, int height, int format, int screen);
  void audio_sample(std::int32_t left, std::int32_t right, int source);
  // Counts a frame of screen `index` (0 or 1) and returns the value to show.
  std::uint32_t count_frame(int index);
  std::uint32_t shown_frames(int index) const { return counters[index & 1].shown; }

  // The FM chip of a cartridge of `region` (as the core resolved it) makes
  // its own number of samples a second; set at every cartridge start.
  void apply_fm_rate(int region);

  // Both drivers of a pair, screen 1 or buffer A first.
  void clear_video();
  void set_show_fps(bool show);
  void set_volume(unsigned percent);
  void set_audio_active(bool active);
  void play_audio();
  void stop_audio();
  void clear_audio();

 private:
  HostWindows* windows;
  ColorTables colors;
  EmuDrivers drivers;
  Resampler resampler;
  bool running = false;
  std::array<FrameCounter, 2> counters{};
};
