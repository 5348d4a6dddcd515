// One step of the frequency-correction slider, as a drag makes it: the audio
// page stores the value and the host re-creates both sound rings on the
// program's own sound drivers. Also reports how much the process grew over
// the run, which stays flat when a re-creation leaks nothing.
//
// Runs without a display; the sound goes to SDL's disk device writing into
// /dev/null unless SDL_AUDIODRIVER names another (for instance "pulseaudio"
// on a desktop, to see a real device's cost).
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QSlider>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "devkit/frontend_harness/fake_drivers.h"
#include "devkit/frontend_harness/shell_test_util.h"
#include "frontend/config_window/audio_page.h"
#include "frontend/emulation/emu_host.h"
#include "frontend/settings/settings.h"
#include "frontend/support/base_path.h"
#include "frontend/support/language.h"

namespace {

long resident_kb() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * 4;
}

// The settings exist before the host, whose input manager looks its own up.
struct FreshSettings {
  FreshSettings() { shell_test::fresh_settings(); }
};

struct Page {
  Page() {
    base.add_english();
    base_path = base.path();
    language.set_path(base.path());
    host.init_audio();
    audio.build();
    widget.reset(audio.widget());
    audio.load();
    slider = widget->findChildren<QSlider*>().at(1);
  }
  FreshSettings settings;
  shell_test::BaseFolder base;
  Language language;
  FakeWindows windows;  // the sound devices take no window
  EmuHost host{&windows};
  AudioGui audio;
  std::unique_ptr<QWidget> widget;
  QSlider* slider = nullptr;
};

void BM_FrequencySliderStep(benchmark::State& state) {
  static Page page;
  int value = page.slider->value(), direction = 1;
  const long start_kb = resident_kb();
  for (auto _ : state) {
    if (value == page.slider->maximum() || value == page.slider->minimum()) direction = -direction;
    value += direction;
    page.slider->setValue(value);
  }
  state.counters["growth_kB"] = static_cast<double>(resident_kb() - start_kb);
  state.counters["steps"] = static_cast<double>(state.iterations());
}
BENCHMARK(BM_FrequencySliderStep)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "disk", 0);
  setenv("SDL_DISKAUDIOFILE", "/dev/null", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
