// The software filters on a Master System frame of 284 x 242 (the test card),
// in microseconds a frame, and what a colour change costs.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/codes.h"
#include "devkit/test_card/test_card.h"
#include "host/color_tables.h"
#include "host/filter_ntsc.h"
#include "lib/ntsc_signal/ntsc_signal.h"

namespace {

void render(benchmark::State& state, int kind, int preset) {
  ColorTables tables;
  tables.set_contrast(0);
  tables.set_brightness(0);
  tables.set_gamma(100);
  tables.select_filter(kind, preset);
  tables.rebuild();
  const TestCard card = make_test_card(ColorFormat::Sms);
  int width = 0, height = 0;
  tables.filter()->output_size(width, height, card.width, card.height);
  std::vector<std::uint32_t> surface(std::size_t(width + 1) * (height + 1));
  for (auto _ : state) {
    tables.filter()->render(ColorFormat::Sms, surface.data(), (width + 1) * 4, card.pixels.data(), card.width,
                            card.height);
    benchmark::DoNotOptimize(surface.data());
    benchmark::ClobberMemory();
  }
}

void BM_Direct(benchmark::State& state) { render(state, ColorTables::Direct, 0); }
void BM_NtscComposite(benchmark::State& state) { render(state, ColorTables::Ntsc, Filter_ntsc::Composite); }
void BM_NtscSVideo(benchmark::State& state) { render(state, ColorTables::Ntsc, Filter_ntsc::SVideo); }
void BM_NtscRgb(benchmark::State& state) { render(state, ColorTables::Ntsc, Filter_ntsc::Rgb); }

void BM_NtscTableBuild(benchmark::State& state) {
  auto table = std::make_unique<ntsc_signal_table>();
  for (auto _ : state) {
    ntsc_signal_build(table.get(), &ntsc_signal_composite);
    benchmark::DoNotOptimize(table.get());
  }
}

// A brightness change while the NTSC filter is on: the tables and the kernel
// table are rebuilt before the next frame.
void BM_ColourChangeWithNtsc(benchmark::State& state) {
  ColorTables tables;
  tables.select_filter(ColorTables::Ntsc, Filter_ntsc::Composite);
  int brightness = 0;
  for (auto _ : state) {
    tables.set_brightness(brightness++ & 63);
    tables.rebuild();
  }
}

}  // namespace

BENCHMARK(BM_Direct)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NtscComposite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NtscSVideo)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NtscRgb)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NtscTableBuild)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ColourChangeWithNtsc)->Unit(benchmark::kMicrosecond);
