// The main window's host in the program: the one emulation host.
#include "frontend/main_window/main_window_host.h"
#include "frontend/emulation/emu_host.h"

namespace {

// Forwards each MainWindowHost call to the EmuHost instance, so the main window depends only on
// the interface.
class EmuHostLink final : public MainWindowHost {
 public:
  // This is the one call that checks for a missing instance: before the host exists, it reports
  // that nothing is running instead of dereferencing null.
  bool running() const override { return EmuHost::instance && EmuHost::instance->is_running(); }
  bool load_cart(const QString& path, const SystemInfo& system) override { return host().load_cart(path, system); }
  void unload() override { host().unload(); }
  void power() override { host().power(); }
  void reset() override { host().reset(); }
  void load_state() override { host().load_state(); }
  void save_state() override { host().save_state(); }
  void show_slot_changed(int slot) override { host().show_slot_changed(slot); }
  void clear_video() override { host().clear_video(); }
  void show_last_pictures() override { host().show_last_pictures(); }
  void clear_audio() override { host().clear_audio(); }
  void stop_audio() override { host().stop_audio(); }
  void play_audio() override { host().play_audio(); }
  void set_show_fps(bool on) override { host().set_show_fps(on); }
  void set_audio_active(bool on) override { host().set_audio_active(on); }
  void apply_audio_rate() override { host().apply_audio_rate(); }
  void apply_sw_filter() override { host().apply_sw_filter(); }
  void apply_hw_filter() override { host().apply_hw_filter(); }
  void capture_mouse() override { host().capture_mouse(); }
  // Queries pass the host's answer straight back; no state is kept here.
  bool mouse_captured() const override { return host().mouse_captured(); }
  void release_mouse() override { host().release_mouse(); }
  void create_video(int width, int height, bool fullscreen) override { host().create_video(width, height, fullscreen); }
  void create_input() override { host().create_input(); }

 private:
  // The application makes the host right after the main window; the window
  // asks for it only once both exist.
  static EmuHost& host() { return *EmuHost::instance; }
};

}  // namespace

// A function-local static, so the link is made on the first call and every caller shares it.
MainWindowHost& emulation_host() {
  static EmuHostLink host;
  return host;
}
