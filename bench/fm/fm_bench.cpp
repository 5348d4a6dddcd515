// Cost of one emulated second of FM sound: 49,716 samples with every channel
// busy (nine melody channels, or six and the five drums), and the same second
// through the resampler to 44,100 Hz as the host does.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/codes.h"
#include "core/emulator.h"

#include "core/ym2413_core.h"
#include "host/resampler.h"

namespace {

constexpr int SamplesPerSecond = 49716;

void start_all_channels(YM2413CORE& fm, bool rhythm) {
  fm.set_output_enable(true);
  for (int c = 0; c < 9; c++) {
    fm.write(uint8_t(0x30 + c), uint8_t((c + 1) << 4 | 2));
    fm.write(uint8_t(0x10 + c), uint8_t(0x40 + 17 * c));
    fm.write(uint8_t(0x20 + c), 0x15);
  }
  if (rhythm) fm.write(0x0E, 0x3F);
}

void BM_OneEmulatedSecondOfFm(benchmark::State& state) {
  YM2413CORE fm;
  start_all_channels(fm, state.range(0) != 0);
  for (auto _ : state)
    for (int i = 0; i < SamplesPerSecond; i++) benchmark::DoNotOptimize(fm.next_sample());
}
BENCHMARK(BM_OneEmulatedSecondOfFm)->ArgName("rhythm")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_OneEmulatedSecondOfFmResampled(benchmark::State& state) {
  YM2413CORE fm;
  start_all_channels(fm, false);
  Resampler resampler;
  resampler.set_rates(SamplesPerSecond, 44100);
  for (auto _ : state)
    for (int i = 0; i < SamplesPerSecond; i++) {
      int s = fm.next_sample(), frame[2] = {s, s};
      resampler.write(frame);
      while (resampler.pending()) {
        resampler.read(frame);
        benchmark::DoNotOptimize(frame);
      }
    }
}
BENCHMARK(BM_OneEmulatedSecondOfFmResampled)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// One emulated second (60 frames) of the whole unit running the banjo test
// program, with and without the FM unit: the difference is what FM costs
// inside the unit, co-thread switches and port accesses included.
void BM_UnitSecond(benchmark::State& state) {
  std::ifstream in(std::string(VANTREL_TESTROMS) + "/sms/banjo_dktest_fm_psg.sms", std::ios::binary);
  std::vector<std::uint8_t> image{std::istreambuf_iterator<char>(in), {}};
  if (image.empty()) {
    state.SkipWithError("test program missing");
    return;
  }
  Emulator::set_audio_callback([](std::int32_t l, std::int32_t, int) { benchmark::DoNotOptimize(l); });
  Emulator::set_fm(state.range(0) != 0);
  Emulator::load_sms_mapped(image.data(), std::uint32_t(image.size()), nullptr, 0, MapperKind::Sega, Region::Japan, 1);
  Emulator::power();
  for (int i = 0; i < 90; i++) Emulator::run_frame();  // into the FM phrase
  for (auto _ : state)
    for (int i = 0; i < 60; i++) Emulator::run_frame();
  Emulator::unload();
}
BENCHMARK(BM_UnitSecond)->ArgName("fm")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
