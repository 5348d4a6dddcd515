// What the battery-RAM watch costs the main loop: every turn asks it, and
// within a clock second it answers at once; at each new second it compares
// the RAM (8 KiB, or the 32 KiB of the largest cartridge RAM) with the file's
// copy, and copies it when the game changed it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "frontend/emulation/sram_watch.h"

namespace {

void BM_TurnWithinTheSecond(benchmark::State& state) {
  std::vector<std::uint8_t> ram(8 * 1024, 0x5A);
  SramWatch watch;
  watch.written(ram.data(), ram.size());
  watch.due(ram.data(), ram.size(), 1);
  for (auto _ : state) benchmark::DoNotOptimize(watch.due(ram.data(), ram.size(), 1));
}
BENCHMARK(BM_TurnWithinTheSecond);

// Arg: the RAM's size in KiB; second arg 1 when the game changes it every
// second (a compare and a copy), 0 when it leaves it alone (a compare).
void BM_TurnAtANewSecond(benchmark::State& state) {
  std::vector<std::uint8_t> ram(std::size_t(state.range(0)) * 1024, 0x5A);
  const bool changing = state.range(1) != 0;
  SramWatch watch;
  watch.written(ram.data(), ram.size());
  std::int64_t now = 0;
  for (auto _ : state) {
    if (changing) ++ram[ram.size() - 1];
    benchmark::DoNotOptimize(watch.due(ram.data(), ram.size(), ++now));
  }
}
BENCHMARK(BM_TurnAtANewSecond)->Args({8, 0})->Args({8, 1})->Args({32, 0})->Args({32, 1});

}  // namespace
