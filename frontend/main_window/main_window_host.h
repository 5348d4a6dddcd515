// What the main window asks of the emulation host: cartridge start and stop,
// state slots, the drivers' pass-throughs and the devices of the screens.
// The program's host is the emulation host itself; tests put a recording
// one in its place.
#pragma once

#include <QString>

struct SystemInfo;

class MainWindowHost {
 public:
  virtual bool running() const = 0;

  // Shows its own error box and returns false when the cartridge cannot start.
  virtual bool load_cart(const QString& path, const SystemInfo& system) = 0;
  virtual void unload() = 0;
  virtual void power() = 0;
  virtual void reset() = 0;

  virtual void load_state() = 0;
  virtual void save_state() = 0;
  virtual void show_slot_changed(int slot) = 0;

  virtual void clear_video() = 0;
  // The last pictures again, while the game waits.
  virtual void show_last_pictures() = 0;
  virtual void clear_audio() = 0;
  virtual void stop_audio() = 0;
  virtual void play_audio() = 0;
  virtual void set_show_fps(bool on) = 0;
  virtual void set_audio_active(bool on) = 0;
  virtual void apply_audio_rate() = 0;
  virtual void apply_sw_filter() = 0;
  virtual void apply_hw_filter() = 0;

  virtual void capture_mouse() = 0;
  virtual bool mouse_captured() const = 0;
  virtual void release_mouse() = 0;

  // Devices on the screens' current windows (throws Exception when none can
  // be made), and the input driver on the main window.
  virtual void create_video(int width, int height, bool fullscreen) = 0;
  virtual void create_input() = 0;

 protected:
  ~MainWindowHost() = default;
};

// The program's host, over the one emulation host.
MainWindowHost& emulation_host();
