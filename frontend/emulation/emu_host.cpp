#include "frontend/emulation/emu_host.h"

#include "core/emulator.h"
#include "frontend/support/language.h"
#include "host/frame_present.h"
#include "host/sample_pack.h"

EmuHost* EmuHost::instance = nullptr;

EmuHost::EmuHost(HostWindows* windows, EmuDrivers drivers)
    : windows(windows), drivers(std::move(drivers)), input(*this) {
  instance = this;
}

EmuHost::~EmuHost() {
  if (instance == this) instance = nullptr;
}

// The video chip hands its picture over whenever the game's accesses make it
// catch up, anywhere in the frame, while the sound is paced sample by sample;
// a picture presented at once would show that unevenness. Presented when
// the frame's emulation ends, held by the sound until its end falls due,
// the pictures come at the console's pace.
void EmuHost::run_frame() {
  in_frame = true;
  Emulator::run_frame();
  in_frame = false;
  for (int i = 0; i < 2; ++i) {
    if (!present_due[i]) continue;
    present_due[i] = false;
    drivers.screens[i]->present();
  }
}
void EmuHost::power() { Emulator::power(); }
void EmuHost::reset() { Emulator::reset(); }

void EmuHost::video_frame(const std::uint16_t* pixels, int width, int height, int format, int screen) {
  const int index = screen == 0 ? 0 : 1;
  ScreenDriver& video = *drivers.screens[index];
  video.set_counter(count_frame(index));
  last_pictures[index].keep(pixels, width, height, format);
  if (!in_frame)
    present_frame(colors, video, pixels, width, height, format);
  else if (render_frame(colors, video, pixels, width, height, format))
    present_due[index] = true;
}

std::uint32_t EmuHost::count_frame(int index) { return counters[index & 1].count_frame(drivers.clock()); }

void EmuHost::audio_sample(std::int32_t left, std::int32_t right, int source) {
  switch (source) {
    case 0: drivers.sounds[0]->write_sample(pack_sample(left, right)); break;
    case 2: drivers.sounds[1]->write_sample(pack_sample(left, right)); break;
    case 1: {
      const int in[Resampler::channels] = {left, right};
      resampler.write(in);
      while (resampler.pending()) {
        int out[Resampler::channels];
        resampler.read(out);
        drivers.sounds[1]->write_sample(pack_sample(out[0], out[1]));
      }
      break;
    }
    default: break;
  }
}

void EmuHost::input_poll() {
  input.poll();
  input.update_values();
}

// The FM stream goes out at the rate the tone chip's stream actually has, not
// at a round 44,100: both buffers then take the same number of frames an
// emulated second, and since both play at one rate, neither can drain while
// the other paces the emulation.
void EmuHost::apply_fm_rate(int region) {
  const double tone_rate = Emulator::tone_sample_rate(region);
  resampler.set_rates(static_cast<float>(Emulator::fm_sample_rate(region)), static_cast<float>(tone_rate));
}

void EmuHost::show_last_pictures() {
  if (!running || in_frame) return;
  for (int i = 0; i < 2; ++i) last_pictures[i].present(colors, *drivers.screens[i]);
}

void EmuHost::clear_video() {
  for (auto& picture : last_pictures) picture.forget();
  for (auto& screen : drivers.screens) screen->clear();
}

void EmuHost::set_show_fps(bool show) {
  for (auto& screen : drivers.screens) screen->set_show_counter(show);
}

void EmuHost::set_volume(unsigned percent) {
  for (auto& sound : drivers.sounds) sound->set_volume(percent);
}

void EmuHost::set_audio_active(bool active) {
  for (auto& sound : drivers.sounds) sound->set_active(active);
}

void EmuHost::play_audio() {
  for (auto& sound : drivers.sounds) sound->play();
}

void EmuHost::stop_audio() {
  for (auto& sound : drivers.sounds) sound->stop();
}

void EmuHost::clear_audio() {
  for (auto& sound : drivers.sounds) sound->clear();
}

void EmuHost::show_message(const QString& key, int number, bool error, const QString& reason) {
  QString text = Language::instance()->translate(key) + QString::number(number);
  if (!reason.isEmpty()) text += QStringLiteral(": ") + reason;
  show_text(text, error);
}

void EmuHost::show_message(const QString& key, bool error) { show_text(Language::instance()->translate(key), error); }

void EmuHost::show_text(const QString& text, bool error) {
  // The driver draws its text as UTF-8, the 8-bit text of this platform.
  drivers.screens[0]->show_message(text.toStdString(), message_frames, error);
}
