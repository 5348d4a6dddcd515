// The settings that act at once: each operation reads its group from the
// registry and hands it to the drivers, the colour tables or the core; a
// waiting game shows a picture setting on its last picture at once.
#include "core/emulator.h"
#include "frontend/emulation/emu_host.h"
#include "frontend/settings/settings.h"

void EmuHost::apply_color() {
  colors.set_contrast(Settings::get_int(setting::video_contrast));
  colors.set_brightness(Settings::get_int(setting::video_brightness));
  colors.set_gamma(Settings::get_int(setting::video_gamma));
  show_last_pictures();
}

void EmuHost::apply_sw_filter() {
  colors.select_filter(Settings::get_int(setting::video_filter_sw), Settings::get_int(setting::ntsc_filter));
  show_last_pictures();
}

void EmuHost::apply_hw_filter() {
  const int kind = Settings::get_int(setting::video_filter_hw);
  for (auto& screen : drivers.screens) screen->set_filter(kind);
  show_last_pictures();
}

void EmuHost::apply_scanlines() {
  const bool on = Settings::get_bool(setting::video_scanlines);
  const auto intensity = static_cast<unsigned>(Settings::get_int(setting::video_scanline_intensity));
  for (auto& screen : drivers.screens) screen->set_scanlines(on, intensity);
  show_last_pictures();
}

void EmuHost::apply_ports() {
  Emulator::set_port_device(0, Settings::get_int(setting::sms_port_1));
  Emulator::set_port_device(1, Settings::get_int(setting::sms_port_2));
  update_mouse_need();
}

void EmuHost::update_mouse_need() {
  mouse_needed_ = input.uses_mouse_axis(0, Settings::get_int(setting::sms_port_1)) ||
                  input.uses_mouse_axis(1, Settings::get_int(setting::sms_port_2));
}
