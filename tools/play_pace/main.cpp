// Plays a cartridge through the emulation host with the program's drivers at
// real time, vsync off, in a window twice the picture's size, through
// whatever sound device SDL opens, and reports the intervals between presents
// (median, 5th and 95th percentile), the frame rate, the device periods
// that found the ring short (heard as gaps) and the message boxes asked for.
//
//   play_pace <cartridge.sms> [seconds] [fm] [presents.csv]
//
// The CSV holds, for each present, the monotonic and the calendar time in
// nanoseconds and the tone chip's samples made so far, to match against a
// recording of the sound. PLAY_PACE_FREQUENCY_CHANGES in the environment
// moves the frequency correction as the audio page's slider does, which
// re-creates the sound rings at each position: a comma-separated list of
// second:hertz ("17:100,17.5:300").
#include <SDL2/SDL.h>
#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "core/emulator.h"
#include "devkit/frontend_harness/canvas_windows.h"
#include "frontend/emulation/emu_host.h"
#include "frontend/settings/settings.h"
#include "platform/audio_ring.h"
#include "tools/support/tool_setup.h"

namespace {

std::int64_t clock_ns(clockid_t id) {
  timespec t{};
  clock_gettime(id, &t);
  return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
}

struct Present {
  std::int64_t monotonic, calendar;
  std::uint64_t samples;
};

std::vector<Present> presents;
std::uint64_t tone_samples = 0;
// The host presents a frame's picture when the frame ends.
bool picture_made = false;

void on_video(const std::uint16_t* pixels, std::uint16_t width, std::uint16_t height, int format, int screen) {
  EmuHost::instance->video_frame(pixels, width, height, format, screen);
  picture_made = true;
}

void on_audio(std::int32_t left, std::int32_t right, int source) {
  tone_samples += source == 0;
  EmuHost::instance->audio_sample(left, right, source);
}

struct Change {
  double second;
  int hertz;
};

std::vector<Change> read_changes(const char* list) {
  std::vector<Change> changes;
  for (const char* at = list; *at != '\0';) {
    char* end = nullptr;
    const double second = std::strtod(at, &end);
    if (*end != ':') break;
    changes.push_back({second, static_cast<int>(std::strtol(end + 1, &end, 10))});
    at = *end == ',' ? end + 1 : end;
  }
  return changes;
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(p / 100 * static_cast<double>(v.size() - 1) + 0.5)];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s cartridge.sms [seconds] [fm] [presents.csv]\n", argv[0]);
    return 2;
  }
  const double seconds = argc > 2 ? std::atof(argv[2]) : 30;
  const bool fm = argc > 3 && std::strcmp(argv[3], "fm") == 0;
  const char* csv = argc > 4 ? argv[4] : nullptr;
  const char* change_list = std::getenv("PLAY_PACE_FREQUENCY_CHANGES");
  const std::vector<Change> changes = read_changes(change_list != nullptr ? change_list : "");
  std::vector<std::uint8_t> rom = read_cartridge(argv[1]);
  if (rom.empty()) return 1;

  QApplication app(argc, argv);
  ToolSetup setup;
  Settings::set_bool(setting::video_vsync, false);
  Settings::set_int(setting::audio_volume, 100);

  ScaledCanvas window(app, 2);
  EmuHost host(&window.windows);
  host.init();
  host.create_video(window.width, window.height, false);
  Emulator::set_video_callback(on_video);
  Emulator::set_audio_callback(on_audio);
  start_cartridge(host, rom, fm);

  const std::uint64_t short_before = AudioRing::all_short_periods(), periods_before = AudioRing::all_periods();
  const std::int64_t start = clock_ns(CLOCK_MONOTONIC);
  presents.reserve(static_cast<std::size_t>(seconds * 61) + 16);
  std::size_t next_change = 0;
  while (static_cast<double>(clock_ns(CLOCK_MONOTONIC) - start) < seconds * 1e9) {
    if (next_change < changes.size() &&
        static_cast<double>(clock_ns(CLOCK_MONOTONIC) - start) >= changes[next_change].second * 1e9) {
      Settings::set_int(setting::sms_audio_frequency, changes[next_change++].hertz);
      host.apply_audio_rate();
    }
    picture_made = false;
    host.run_frame();
    if (picture_made) presents.push_back({clock_ns(CLOCK_MONOTONIC), clock_ns(CLOCK_REALTIME), tone_samples});
    app.processEvents();
  }
  const double wall = static_cast<double>(clock_ns(CLOCK_MONOTONIC) - start) / 1e9;

  // The first second fills the ring and settles the device.
  std::vector<double> gaps;
  for (std::size_t i = 61; i < presents.size(); ++i)
    gaps.push_back(static_cast<double>(presents[i].monotonic - presents[i - 1].monotonic) / 1e6);
  std::printf("%zu presents in %.2f s: %.3f frames a second\n", presents.size(), wall,
              static_cast<double>(presents.size()) / wall);
  std::printf("present intervals after the first second (ms): median %.2f, 5th %.2f, 95th %.2f, 1st %.2f, 99th %.2f\n",
              percentile(gaps, 50), percentile(gaps, 5), percentile(gaps, 95), percentile(gaps, 1),
              percentile(gaps, 99));
  std::printf("device periods %llu, of which short (ring ran dry after it had started): %llu\n",
              static_cast<unsigned long long>(AudioRing::all_periods() - periods_before),
              static_cast<unsigned long long>(AudioRing::all_short_periods() - short_before));
  std::printf("message boxes asked for: %u\n", setup.boxes);
  const char* driver = SDL_GetCurrentAudioDriver();
  std::printf("sound back end: %s\n", driver != nullptr ? driver : "none");
  if (csv) {
    std::FILE* out = std::fopen(csv, "w");
    if (out) {
      for (const Present& p : presents)
        std::fprintf(out, "%lld %lld %llu\n", static_cast<long long>(p.monotonic), static_cast<long long>(p.calendar),
                     static_cast<unsigned long long>(p.samples));
      std::fclose(out);
    }
  }
  host.set_running(false);
  Emulator::unload();
  return 0;
}
