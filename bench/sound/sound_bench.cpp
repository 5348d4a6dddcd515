// Cost of one emulated second of sound-chip output with all four channels
// busy, run in the blocks of steps the unit runs between two line ends, the
// samples read out as the unit does.
#include <benchmark/benchmark.h>

#include "core/sn76489.h"

namespace {

void one_second(benchmark::State& state, bool stereo) {
  SN76489 psg;
  psg.set_up(stereo, SN76489::ntsc_clock);
  psg.write_stereo(0x5A);
  for (int b : {0x8E, 0x0F, 0x90, 0xA5, 0x07, 0xB2, 0xCB, 0x01, 0xD4, 0xE4, 0xF3}) psg.write_register(uint8_t(b));
  const long steps = SN76489::ntsc_clock / SN76489::cycles_per_step;
  // 228 cycles a line make 14 or 15 steps.
  constexpr long line_steps[4] = {14, 14, 14, 15};
  long samples = 0;
  for (auto _ : state) {
    int16_t l[SN76489::max_block_samples], r[SN76489::max_block_samples];
    for (long done = 0, i = 0; done < steps; done += line_steps[i++ & 3]) {
      const long made = psg.run(line_steps[i & 3], l, r);
      benchmark::DoNotOptimize(l);
      benchmark::DoNotOptimize(r);
      samples += made;
    }
  }
  state.counters["samples"] = benchmark::Counter(double(samples) / double(state.iterations()));
}

void BM_OneEmulatedSecondMono(benchmark::State& state) { one_second(state, false); }
void BM_OneEmulatedSecondStereo(benchmark::State& state) { one_second(state, true); }
BENCHMARK(BM_OneEmulatedSecondMono)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneEmulatedSecondStereo)->Unit(benchmark::kMillisecond);

}  // namespace
