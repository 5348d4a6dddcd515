// Emulated Z80 speed on a slice of ZEXDOC in the CP/M harness.
#include <benchmark/benchmark.h>

#include <memory>

#include "devkit/cpm_machine/cpm_machine.h"

static void BM_ZexdocSlice(benchmark::State& state) {
  auto m = std::make_unique<Cpm_machine>();
  const uint64_t slice = uint64_t(state.range(0));
  uint64_t emulated = 0;
  for (auto _ : state) {
    // The image is reloaded before every slice, and the timer is paused around the load so only
    // the run is measured.
    state.PauseTiming();
    if (!m->load(VANTREL_TESTROMS "/cpu/zexdoc.com")) {
      state.SkipWithError("cannot read zexdoc.com");
      return;
    }
    state.ResumeTiming();
    m->run(slice);
    emulated += m->cycles;
  }
  // emulated adds up the cycle count reported after each slice, and kIsRate divides it by the
  // timed seconds. For example, 100e6 cycles in 2 s read as 50 MHz.
  state.counters["emulated_MHz"] = benchmark::Counter(double(emulated) / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ZexdocSlice)->Arg(50'000'000)->Unit(benchmark::kMillisecond);
