/*
 * Implements the recording fakes. Each override adds a line such as "screen1.lock 256x192" to the
 * shared CallLog and keeps the values it received. It fails or throws when a test sets lock_fails
 * or create_throws. FakeDrivers::make builds two screens, two sounds and one input, keeps raw
 * pointers to them and moves ownership into the EmuDrivers. Its clock returns the static `now`.
 */
#include "devkit/frontend_harness/fake_drivers.h"

#include <algorithm>

#include "host/input_codes.h"

// A nonzero starting time. The clock lambda captures nothing, so every driver set made reads this
// one value.
std::int64_t FakeDrivers::now = 1'000'000;

std::vector<std::string> CallLog::matching(const std::string& prefix) const {
  std::vector<std::string> out;
  // rfind(prefix, 0) matches only at position 0, so an empty prefix matches every call.
  for (const auto& c : calls)
    if (c.rfind(prefix, 0) == 0) out.push_back(c);
  return out;
}

bool FakeScreen::lock(std::uint32_t*& pixels, int& pitch, int width, int height) {
  // The lock is logged before the failure check, so a refused lock still shows in the log.
  log.add(name + ".lock " + std::to_string(width) + "x" + std::to_string(height));
  if (lock_fails) return false;
  locked_width = width;
  locked_height = height;
  // The surface is cleared at each lock, so a test sees only what this frame wrote. The pitch is
  // in bytes for a 1024-pixel row.
  std::fill(surface.begin(), surface.end(), 0u);
  pixels = surface.data();
  pitch = 1024 * 4;
  return true;
}

VideoResult FakeScreen::present() {
  log.add(name + ".present");
  ++presents;
  // Records how many samples the linked sound driver held at this present, so tests can check the
  // order of sound and picture.
  if (sound_frames) sound_at_present.push_back(sound_frames->size());
  return VideoResult::Ok;
}

void FakeScreen::set_show_counter(bool show) {
  log.add(name + ".set_show_counter " + std::to_string(show));
  show_counter = show;
}

void FakeScreen::set_counter(unsigned value) {
  log.add(name + ".set_counter " + std::to_string(value));
  counter = value;
}

void FakeScreen::create(VideoWindow window, int width, int height, bool vsync, bool fullscreen) {
  log.add(name + ".create " + std::to_string(window) + " " + std::to_string(width) + "x" + std::to_string(height) +
          " vsync=" + std::to_string(vsync) + " fullscreen=" + std::to_string(fullscreen));
  // Logs first, then throws the C string itself.
  if (create_throws) throw create_throws;
}

void FakeScreen::set_aspect(bool correct) { log.add(name + ".set_aspect " + std::to_string(correct)); }
void FakeScreen::set_filter(int kind) { log.add(name + ".set_filter " + std::to_string(kind)); }

void FakeScreen::set_scanlines(bool on, unsigned intensity) {
  log.add(name + ".set_scanlines " + std::to_string(on) + " " + std::to_string(intensity));
}

void FakeScreen::show_message(const std::string& text, int frames, bool error) {
  log.add(name + ".show_message " + text + " " + std::to_string(frames) + " " + std::to_string(error));
  message = text;
  message_frames = frames;
  message_error = error;
}

void FakeSound::set_active(bool on) {
  log.add(name + ".set_active " + std::to_string(on));
  active = on;
}

void FakeSound::set_volume(unsigned percent) {
  log.add(name + ".set_volume " + std::to_string(percent));
  volume = percent;
}

void FakeSound::create(VideoWindow window, unsigned speed, int correction) {
  log.add(name + ".create " + std::to_string(window) + " " + std::to_string(speed) + " " + std::to_string(correction));
  if (create_throws) throw create_throws;
}

void FakeInput::poll(std::int16_t* state) {
  log.add("input.poll");
  // All HostInput::Count entries are zeroed, then `held` is applied in order, so a later pair with
  // the same code wins.
  std::fill(state, state + HostInput::Count, std::int16_t{0});
  for (auto [code, value] : held) state[code] = value;
}

void FakeInput::capture_mouse() {
  log.add("input.capture_mouse");
  captured = true;
}

void FakeInput::release_mouse() {
  log.add("input.release_mouse");
  captured = false;
}

void FakeInput::create(VideoWindow window) {
  log.add("input.create " + std::to_string(window));
  if (on_create) on_create();
  if (create_throws) throw create_throws;
}

EmuDrivers FakeDrivers::make() {
  EmuDrivers d;
  // Index 0 is screen1 with soundA and index 1 is screen2 with soundB. Calling make again repoints
  // these handles at the new set.
  for (int i = 0; i < 2; ++i) {
    auto screen = std::make_unique<FakeScreen>(log, i == 0 ? "screen1" : "screen2");
    screens[i] = screen.get();
    d.screens[i] = std::move(screen);
    auto sound = std::make_unique<FakeSound>(log, i == 0 ? "soundA" : "soundB");
    sounds[i] = sound.get();
    d.sounds[i] = std::move(sound);
  }
  auto in = std::make_unique<FakeInput>(log);
  input = in.get();
  d.input = std::move(in);
  d.clock = [] { return now; };
  return d;
}
