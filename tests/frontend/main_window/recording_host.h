// A main-window host that runs nothing and writes down every call, with the
// arguments that matter, so tests can compare what the window asked for.
#pragma once

#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "frontend/files/system_list.h"
#include "frontend/main_window/main_window_host.h"

class RecordingHost final : public MainWindowHost {
 public:
  bool running() const override { return running_; }
  bool load_cart(const QString& path, const SystemInfo& system) override {
    note("load_cart " + system.key.toStdString() + " " + path.toStdString());
    running_ = load_succeeds;  // a running cartridge stops first, whatever follows
    return load_succeeds;
  }
  void unload() override { note("unload"), running_ = false; }
  void power() override { note("power"); }
  void reset() override { note("reset"); }
  void load_state() override { note("load_state"); }
  void save_state() override { note("save_state"); }
  void show_slot_changed(int slot) override { note("show_slot_changed " + std::to_string(slot)); }
  void clear_video() override { note("clear_video"); }
  // Counted, not noted: it follows every paint of a screen.
  void show_last_pictures() override { ++redraws; }
  void clear_audio() override { note("clear_audio"); }
  void stop_audio() override { note("stop_audio"); }
  void play_audio() override { note("play_audio"); }
  void set_show_fps(bool on) override { note(std::string("set_show_fps ") + (on ? "1" : "0")); }
  void set_audio_active(bool on) override { note(std::string("set_audio_active ") + (on ? "1" : "0")); }
  void apply_audio_rate() override { note("apply_audio_rate"); }
  void apply_sw_filter() override { note("apply_sw_filter"); }
  void apply_hw_filter() override { note("apply_hw_filter"); }
  void capture_mouse() override { note("capture_mouse"); }
  bool mouse_captured() const override { return mouse_captured_; }
  void release_mouse() override { note("release_mouse"), mouse_captured_ = false; }
  void create_video(int width, int height, bool fullscreen) override {
    if (screen_handle) handles.push_back(screen_handle());
    note("create_video " + std::to_string(width) + "x" + std::to_string(height) + (fullscreen ? " full" : ""));
  }
  void create_input() override { note("create_input"); }

  void note(const std::string& call) { calls.push_back(call); }
  // The calls since the last look.
  std::vector<std::string> take() { return std::exchange(calls, {}); }

  bool running_ = false;
  bool mouse_captured_ = false;
  bool load_succeeds = true;
  int redraws = 0;
  std::vector<std::string> calls;
  // When set, the window each device would be made on.
  std::function<unsigned long()> screen_handle;
  std::vector<unsigned long> handles;
};
