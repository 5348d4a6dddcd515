// Start-up and the creation of the drivers, whose failures are fatal.
#include "core/codes.h"
#include "core/emulator.h"
#include "frontend/emulation/emu_host.h"
#include "frontend/emulation/host_windows.h"
#include "frontend/settings/gear_to_gear.h"
#include "frontend/settings/settings.h"
#include "frontend/support/exception.h"
#include "frontend/support/language.h"
#include "frontend/support/msg_box.h"

namespace {

void video_frame_callback(const std::uint16_t* pixels, std::uint16_t width, std::uint16_t height, int format,
                          int screen) {
  EmuHost::instance->video_frame(pixels, width, height, format, screen);
}

void audio_sample_callback(std::int32_t left, std::int32_t right, int source) {
  EmuHost::instance->audio_sample(left, right, source);
}

void input_poll_callback() { EmuHost::instance->input_poll(); }

std::int16_t input_state_callback(int port, int device, int id) {
  return EmuHost::instance->input_manager().input_state(static_cast<unsigned>(port), device, id);
}

// A driver's bare language key as the fatal error the user reads.
Exception driver_error(const char* key) { return Exception(Language::instance()->translate(QString::fromLatin1(key))); }

}  // namespace

void EmuHost::init() {
  init_input();
  init_audio();
  init_video();
}

void EmuHost::init_input() {
  create_input();
  apply_ports();
  Emulator::set_poll_callback(input_poll_callback);
  Emulator::set_input_callback(input_state_callback);
}

// Without a sound device at the start (a desktop whose sound service starts
// late, or none at all) the program still runs: the buffers keep real time
// by the clock and open their device once one can be had. The user is told
// once.
void EmuHost::init_audio() {
  apply_fm_rate(Region::Usa);
  Emulator::set_audio_callback(audio_sample_callback);
  apply_audio_rate();
  set_volume(static_cast<unsigned>(Settings::get_int(setting::audio_volume)));
  set_audio_active(Settings::get_bool(setting::audio_active));
  play_audio();
  if (!sound_output_ready()) MsgBox::warning(Language::instance()->translate("dsound_silent"), QString());
}

void EmuHost::init_video() {
  apply_color();
  apply_scanlines();
  apply_hw_filter();
  apply_sw_filter();
  set_show_fps(Settings::get_bool(setting::show_fps));
  Emulator::set_video_callback(video_frame_callback);
}

void EmuHost::create_input() {
  try {
    drivers.input->create(windows->main_window());
  } catch (const char* key) {
    throw driver_error(key);
  }
}

// Fullscreen too draws on screen 1's canvas: a native child hides whatever
// its parent window draws, so the main window itself would stay covered.
void EmuHost::create_video(int width, int height, bool fullscreen) {
  const bool vsync = Settings::get_bool(setting::video_vsync);
  try {
    ScreenDriver& screen1 = *drivers.screens[0];
    screen1.create(windows->screen_window(), width, height, vsync, fullscreen);
    screen1.set_aspect(fullscreen && Settings::get_bool(setting::video_aspect_correct));
    if (gear_to_gear_on()) {
      ScreenDriver& screen2 = *drivers.screens[1];
      screen2.create(windows->screen2_window(), width, height, vsync, false);
      screen2.set_aspect(false);
    }
  } catch (const char* key) {
    throw driver_error(key);
  }
  show_last_pictures();  // a new device starts black
}

void EmuHost::create_sound_pair() {
  for (auto& sound : drivers.sounds) {
    const int n = Settings::get_int(setting::speed_select);
    const int speed = Settings::get_int(QStringLiteral("speed_") + QString::number(n));
    const int offset = Settings::get_int(setting::sms_audio_frequency);
    sound->create(windows->main_window(), static_cast<unsigned>(speed), offset);
  }
}

// Buffer A carries the sound chip that paces every frame. A device that
// opens only one stream leaves buffer B without output: the FM and linked
// sound wait for it, but buffer A's sound plays.
bool EmuHost::sound_output_ready() const { return drivers.sounds[0]->has_output(); }

void EmuHost::apply_audio_rate() {
  try {
    create_sound_pair();
  } catch (const char* key) {
    throw driver_error(key);
  }
}
