// The bridge between the emulation core and the rest of the program: owns the
// two screens, the two sound buffers and the input driver, the colour tables
// with the current filter, the FM resampler and the input manager; answers
// the core's four callbacks; pushes every setting into the drivers, tables
// and core at once. There is one, reached by the core's callbacks through
// `EmuHost::instance`.
//
// Driver creation failures are fatal: they leave as an Exception carrying the
// translated text of the driver's key.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "frontend/emulation/battery_save.h"
#include "frontend/emulation/emu_drivers.h"
#include "frontend/emulation/input_host.h"
#include "frontend/emulation/input_manager.h"
#include "frontend/emulation/port_devices.h"
#include "frontend/files/rom_file.h"
#include "frontend/files/system_list.h"
#include "host/color_tables.h"
#include "host/frame_counter.h"
#include "host/frame_present.h"
#include "host/resampler.h"

class HostWindows;

class EmuHost final : public InputHost, public PortDeviceSource {
 public:
  static constexpr int message_frames = 90;

  // The settings must be registered: the input manager looks up its bindings.
  explicit EmuHost(HostWindows* windows, EmuDrivers drivers = EmuDrivers::real());
  ~EmuHost();
  EmuHost(const EmuHost&) = delete;
  EmuHost& operator=(const EmuHost&) = delete;

  static EmuHost* instance;

  // Start-up, once the settings and the language are read: input, then
  // sound, then the video settings. The video devices follow with the first
  // create_video.
  void init();
  void init_input();
  void init_audio();
  void init_video();
  void create_input();
  // Screen 1 on its canvas (windowed or fullscreen); screen 2 only in link mode.
  void create_video(int width, int height, bool fullscreen);

  // One operation per group of settings: the current values into the drivers,
  // the colour tables and the core.
  void apply_audio_rate();
  void apply_color();
  void apply_sw_filter();
  void apply_hw_filter();
  void apply_scanlines();
  void apply_ports();
  void update_mouse_need();
  bool mouse_needed() const { return mouse_needed_; }
  // The FM chip of a cartridge of `region` (as the core resolved it) makes
  // its own number of samples a second; set again at every cartridge start.
  void apply_fm_rate(int region);

  // One frame of unit 1 (unit 2 runs inside it in link mode); the pictures
  // it makes are presented when it ends.
  void run_frame();
  void power();
  void reset();
  bool is_running() const { return running; }
  void set_running(bool on) { running = on; }

  // The core's callbacks. `screen` 0 is unit 1, any other unit 2.
  void video_frame(const std::uint16_t* pixels, int width, int height, int format, int screen);
  void audio_sample(std::int32_t left, std::int32_t right, int source);
  void input_poll();
  // Counts a frame of screen `index` (0 or 1) and returns the value to show.
  std::uint32_t count_frame(int index);

  // While a cartridge runs but no frame does (the game waits), the last
  // picture of each screen drawn again with the current picture settings:
  // after a setting changed, a device was made again or a screen was
  // uncovered. The emulation and the sound go on waiting.
  void show_last_pictures();

  // Both drivers of a pair, screen 1 or buffer A first. Black screens
  // forget their last pictures.
  void clear_video();
  void set_show_fps(bool show);
  void set_volume(unsigned percent);
  void set_audio_active(bool active);
  void play_audio();
  void stop_audio();
  void clear_audio();

  // On screen 1 for 90 frames: the translated key followed by `number`,
  // and ": " and `reason` when one is given.
  void show_message(const QString& key, int number, bool error, const QString& reason = QString());
  // The translated key alone.
  void show_message(const QString& key, bool error);

  // Cartridge start and stop. A failed start shows its own error box and
  // leaves nothing running; a cartridge that ran before has been stopped and
  // its battery RAM and cheats written.
  bool load_cart(const QString& path, const SystemInfo& system);
  void unload();
  void load_master_system();
  void load_game_gear();
  void load_sg1000();

  // The battery save (BatterySave) of the game that starts, and while it
  // runs (the main loop asks at every turn).
  void load_sram();
  void save_sram_when_due();
  // An end that runs no stop (the process ends from inside the event loop):
  // the battery RAM and the cheat list are written as the stop writes them,
  // with nothing else done; nothing once a stop has begun.
  void save_at_exit();

  // The ten state slots of the running cartridge; all do nothing in link mode.
  void scan_state_slots();
  void save_state();
  void load_state();
  void show_slot_changed(int slot);

  // The cartridge's cheat list, and the core's table it fills.
  void save_cheats();
  void load_cheats();
  bool add_cheat(const char* code);
  void clear_cheats();

  // The mouse taken for a light phaser or the like: only while a cartridge
  // runs and a device on a port is bound to a mouse axis.
  void capture_mouse();
  void release_mouse();

  // What the input manager asks of the host.
  void poll_host_input(std::int16_t* state) override;
  bool mouse_captured() override;
  std::string key_name(InputCode code) override;
  std::string joystick_name(unsigned controller) override;
  std::vector<PortDevice> port_device_list(unsigned port) override;

  // The input page's questions; a device or binding index out of range
  // answers the empty value and changes nothing.
  unsigned device_count() const;
  unsigned binding_count(unsigned device) const;
  QString device_name(unsigned device) const;
  QString device_port_label(unsigned device) const;
  QString binding_text(unsigned device, unsigned binding) const;
  // The input code bound, 0 when none.
  int binding_code(unsigned device, unsigned binding) const;
  QString capture_prompt(unsigned device, unsigned binding) const;
  void start_capture(unsigned device, unsigned binding);
  void clear_device(unsigned device);

  // The main loop's work on a tick without a frame: a waiting capture moves
  // on, then every binding's value is refreshed.
  void idle_input();

  InputManager& input_manager() { return input; }

 private:
  friend class EmuHostProbe;  // tests read the frame counters

  InputManager::Binding* binding_at(unsigned device, unsigned binding) const;
  void show_text(const QString& text, bool error);
  void create_sound_pair();
  bool sound_output_ready() const;

  HostWindows* windows;
  ColorTables colors;
  EmuDrivers drivers;
  InputManager input;
  Resampler resampler;
  bool running = false;
  // Inside run_frame: pictures rendered then are presented at its end.
  bool in_frame = false;
  std::array<bool, 2> present_due{};
  std::array<KeptFrame, 2> last_pictures;
  std::array<FrameCounter, 2> counters{};
  bool mouse_needed_ = false;

  SystemInfo current_system;
  RomFile rom_file;
  RomFile bios_file;
  BatterySave battery_save;
};
