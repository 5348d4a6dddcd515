// Recording stand-ins for the host's drivers and its clock: every call the
// emulation host makes is written to one shared log, with its arguments, and
// the last values are kept for direct checks.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frontend/emulation/emu_drivers.h"

struct CallLog {
  std::vector<std::string> calls;
  void add(std::string call) { calls.push_back(std::move(call)); }
  // Calls that start with `prefix`.
  std::vector<std::string> matching(const std::string& prefix) const;
  int count(const std::string& prefix) const { return static_cast<int>(matching(prefix).size()); }
  void clear() { calls.clear(); }
};

class FakeScreen final : public ScreenDriver {
 public:
  FakeScreen(CallLog& log, std::string name) : log(log), name(std::move(name)) {}

  bool lock(std::uint32_t*& pixels, int& pitch, int width, int height) override;
  void unlock() override { log.add(name + ".unlock"); }
  VideoResult present() override;
  void set_show_counter(bool show) override;
  void set_counter(unsigned value) override;
  void create(VideoWindow window, int width, int height, bool vsync, bool fullscreen) override;
  void set_aspect(bool correct) override;
  void set_filter(int kind) override;
  void set_scanlines(bool on, unsigned intensity) override;
  void show_message(const std::string& text, int frames, bool error) override;
  void clear() override { log.add(name + ".clear"); }

  CallLog& log;
  std::string name;
  bool lock_fails = false;
  const char* create_throws = nullptr;
  // The surface lent at the last lock: 1024 x 1024 pixels, as the driver's.
  std::vector<std::uint32_t> surface = std::vector<std::uint32_t>(1024 * 1024);
  int locked_width = 0, locked_height = 0;
  unsigned counter = 0;
  bool show_counter = false;
  int presents = 0;
  // When set, the frames this sound driver had taken at each present.
  const std::vector<std::uint32_t>* sound_frames = nullptr;
  std::vector<std::size_t> sound_at_present;
  std::string message;
  int message_frames = 0;
  bool message_error = false;
};

class FakeSound final : public SoundDriver {
 public:
  FakeSound(CallLog& log, std::string name) : log(log), name(std::move(name)) {}

  void stop() override { log.add(name + ".stop"); }
  void play() override { log.add(name + ".play"); }
  void clear() override { log.add(name + ".clear"); }
  void write_sample(std::uint32_t frame) override { frames.push_back(frame); }
  void set_active(bool on) override;
  void set_volume(unsigned percent) override;
  void create(VideoWindow window, unsigned speed, int correction) override;
  bool has_output() const override { return output; }

  CallLog& log;
  std::string name;
  std::vector<std::uint32_t> frames;
  bool active = true;
  unsigned volume = 0;
  bool output = true;
  const char* create_throws = nullptr;
};

class FakeInput final : public InputDriver {
 public:
  explicit FakeInput(CallLog& log) : log(log) {}

  void poll(std::int16_t* state) override;
  std::string key_name(InputCode code) override { return "key" + std::to_string(code); }
  std::string joystick_name(unsigned n) override { return "pad" + std::to_string(n); }
  void capture_mouse() override;
  void release_mouse() override;
  bool mouse_captured() override { return captured; }
  void create(VideoWindow window) override;

  CallLog& log;
  // What the next polls read: code -> value.
  std::vector<std::pair<InputCode, std::int16_t>> held;
  bool captured = false;
  const char* create_throws = nullptr;
  std::function<void()> on_create;  // runs inside create, before any throw
};

// The drivers handed to the host, and handles to them.
struct FakeDrivers {
  CallLog log;
  FakeScreen* screens[2] = {};
  FakeSound* sounds[2] = {};
  FakeInput* input = nullptr;

  // A set the host takes over; the pointers above stay valid while it lives.
  EmuDrivers make();

  // The calendar time every driver set reads, in seconds.
  static std::int64_t now;
};

#include "frontend/emulation/host_windows.h"

// Window handles the host hands to the drivers, and the page refreshes it asks for.
class FakeWindows final : public HostWindows {
 public:
  static constexpr VideoWindow main_id = 0x100, screen_id = 0x200, screen2_id = 0x300;
  VideoWindow main_window() override { return main_id; }
  VideoWindow screen_window() override { return screen_id; }
  VideoWindow screen2_window() override { return screen2_id; }
  void refresh_input_page() override { ++input_page_refreshes; }
  void set_title(const QString& text) override { title = text; }
  void set_slot_label(int slot, std::int64_t time_stamp) override {
    slot_stamps[slot] = time_stamp;
    slot_unreadable[slot] = false;
    slot_foreign[slot] = Foreign::No;
    ++slot_labels;
  }
  void set_slot_unreadable(int slot) override {
    slot_stamps[slot] = 0;
    slot_unreadable[slot] = true;
    slot_foreign[slot] = Foreign::No;
    ++slot_labels;
  }
  void set_slot_foreign(int slot, bool other_console) override {
    slot_stamps[slot] = 0;
    slot_unreadable[slot] = false;
    slot_foreign[slot] = other_console ? Foreign::Console : Foreign::Game;
    ++slot_labels;
  }
  void change_slot(int slot) override { slot_changes.push_back(slot); }
  void refresh_cheats_page() override { ++cheat_page_refreshes; }
  void enable_cheat_edits(bool enabled) override { cheat_edits = enabled; }
  int input_page_refreshes = 0;
  QString title;
  std::int64_t slot_stamps[10] = {};
  bool slot_unreadable[10] = {};
  enum class Foreign { No, Game, Console };
  Foreign slot_foreign[10] = {};
  int slot_labels = 0;
  std::vector<int> slot_changes;
  int cheat_page_refreshes = 0;
  bool cheat_edits = false;
};
