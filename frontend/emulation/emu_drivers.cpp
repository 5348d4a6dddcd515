/*
 * Wraps the platform's video, sound and input classes in the driver interfaces the emulation host
 * takes, with each method forwarding straight to one owned member. real() fills both screen slots
 * and both sound slots with separate instances, adds one input driver and sets the clock to the
 * calendar. Each screen and each sound buffer therefore has its own device object.
 */
#include "frontend/emulation/emu_drivers.h"

#include <ctime>

#include "host/dinput.h"
#include "host/dsound.h"
#include "host/dvideo.h"

namespace {

class RealScreen final : public ScreenDriver {
 public:
  bool lock(std::uint32_t*& pixels, int& pitch, int width, int height) override {
    return video.lock(pixels, pitch, width, height);
  }
  void unlock() override { video.unlock(); }
  VideoResult present() override { return video.present(); }
  void set_show_counter(bool show) override { video.set_show_counter(show); }
  void set_counter(unsigned value) override { video.set_counter(value); }
  void create(VideoWindow window, int width, int height, bool vsync, bool fullscreen) override {
    video.create(window, width, height, vsync, fullscreen);
  }
  void set_aspect(bool correct) override { video.set_aspect(correct); }
  void set_filter(int kind) override { video.set_filter(kind); }
  void set_scanlines(bool on, unsigned intensity) override { video.set_scanlines(on, intensity); }
  void show_message(const std::string& text, int frames, bool error) override {
    video.show_message(text, frames, error);
  }
  void clear() override { video.clear(); }

 private:
  DVideo video;
};

class RealSound final : public SoundDriver {
 public:
  explicit RealSound(DSound::BufferMaker make_buffer) : sound(std::move(make_buffer)) {}
  void stop() override { sound.stop(); }
  void play() override { sound.play(); }
  void clear() override { sound.clear(); }
  void write_sample(std::uint32_t frame) override { sound.write_sample(frame); }
  void set_active(bool active) override { sound.set_active(active); }
  void set_volume(unsigned percent) override { sound.set_volume(percent); }
  void create(VideoWindow window, unsigned speed, int correction) override { sound.create(window, speed, correction); }
  bool has_output() const override { return sound.has_device(); }

 private:
  DSound sound;
};

class RealInput final : public InputDriver {
 public:
  void poll(std::int16_t* state) override { input.poll(state); }
  std::string key_name(InputCode code) override { return input.key_name(code); }
  std::string joystick_name(unsigned n) override { return input.joystick_name(n); }
  void capture_mouse() override { input.capture_mouse(); }
  void release_mouse() override { input.release_mouse(); }
  bool mouse_captured() override { return input.mouse_captured(); }
  void create(VideoWindow window) override { input.create(window); }

 private:
  DInput input;
};

// std::time gives -1 when the calendar time is unavailable; otherwise it gives whole seconds since
// the epoch on common platforms.
std::int64_t calendar_seconds() { return static_cast<std::int64_t>(std::time(nullptr)); }

}  // namespace

std::unique_ptr<SoundDriver> EmuDrivers::real_sound(std::function<std::unique_ptr<AudioBuffer>()> make_buffer) {
  return std::make_unique<RealSound>(std::move(make_buffer));
}

EmuDrivers EmuDrivers::real() {
  EmuDrivers d;
  // Two separate DVideo objects, one for each screen slot.
  for (auto& s : d.screens) s = std::make_unique<RealScreen>();
  // Called with no argument, real_sound leaves make_buffer empty, so both buffers play to the
  // sound device.
  for (auto& s : d.sounds) s = real_sound();
  d.input = std::make_unique<RealInput>();
  // A captureless function from the unnamed namespace fits the plain function pointer that the
  // clock field takes.
  d.clock = calendar_seconds;
  return d;
}
