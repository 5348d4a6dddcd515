// The main window's host in the program: the one emulation host.
#include "frontend/emu_host.h"
#include "frontend/main_window_host.h"

namespace {

// Adapts MainWindowHost to EmuHost::instance. Only running and unload reach it; loading a
// cartridge always fails, and the other requests do nothing.
class EmuHostLink final : public MainWindowHost {
 public:
  // False whenever no host exists, so the main window may ask before one is made or after it is
  // gone.
  bool running() const override { return EmuHost::instance && EmuHost::instance->is_running(); }
  bool load_cart(const QString&, const SystemInfo&) override { return false; }
  void unload() override {
    if (EmuHost::instance) EmuHost::instance->unload();
  }
  void power() override {}
  void reset() override {}
  void load_state() override {}
  void save_state() override {}
  void show_slot_changed(int) override {}
  void clear_video() override {}
  void clear_audio() override {}
  void stop_audio() override {}
  void play_audio() override {}
  void set_show_fps(bool) override {}
  void set_audio_active(bool) override {}
  void apply_audio_rate() override {}
  void apply_sw_filter() override {}
  void apply_hw_filter() override {}
  void capture_mouse() override {}
  bool mouse_captured() const override { return false; }
  void release_mouse() override {}
  void create_video(int, int, bool) override {}
  void create_input() override {}
};

}  // namespace

// A function-local static, so the one link is made on the first call and every caller shares it.
MainWindowHost& emulation_host() {
  static EmuHostLink host;
  return host;
}
