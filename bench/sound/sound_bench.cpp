// Cost of one emulated second of sound-chip output: every step of 16 CPU
// cycles with all four channels busy, the samples read out as the unit does.
#include <benchmark/benchmark.h>

#include "core/sn76489.h"

namespace {

void one_second(benchmark::State& state, bool stereo) {
  SN76489 psg;
  psg.set_up(stereo, SN76489::ntsc_clock);
  psg.write_stereo(0x5A);
  for (int b : {0x8E, 0x0F, 0x90, 0xA5, 0x07, 0xB2, 0xCB, 0x01, 0xD4, 0xE4, 0xF3}) psg.write_register(uint8_t(b));
  const long steps = SN76489::ntsc_clock / SN76489::cycles_per_step;
  long samples = 0;
  for (auto _ : state) {
    int16_t l, r;
    for (long i = 0; i < steps; ++i) {
      if (psg.step(l, r)) {
        benchmark::DoNotOptimize(l);
        benchmark::DoNotOptimize(r);
        ++samples;
      }
    }
  }
  state.counters["samples"] = benchmark::Counter(double(samples) / double(state.iterations()));
}

void BM_OneEmulatedSecondMono(benchmark::State& state) { one_second(state, false); }
void BM_OneEmulatedSecondStereo(benchmark::State& state) { one_second(state, true); }
BENCHMARK(BM_OneEmulatedSecondMono)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneEmulatedSecondStereo)->Unit(benchmark::kMillisecond);

}  // namespace
