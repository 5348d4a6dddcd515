// Speed of two linked Game Gears against one: frames of unit 1 per second,
// each carrying a frame of unit 2, on a busy program and on a cable that
// never rests.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/codes.h"
#include "core/emulator.h"

namespace {

std::vector<std::uint8_t> fixture(const std::string& name) {
  std::ifstream in(std::string(VANTREL_FIXTURES) + "/" + name + ".bin", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void run(benchmark::State& state, const std::string& name, int mode) {
  std::vector<std::uint8_t> image = fixture(name);
  if (image.empty()) {
    state.SkipWithError("image missing");
    return;
  }
  image.resize(std::max<std::size_t>(image.size(), 32 * 1024), 0xFF);
  Emulator::load_gg(image.data(), std::uint32_t(image.size()), mode);
  Emulator::power();
  // Past the 2.5 frames unit 1 runs alone.
  for (int i = 0; i < 4; ++i) Emulator::run_frame();
  for (auto _ : state) Emulator::run_frame();
  state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  Emulator::unload();
}

void BM_SingleBusy(benchmark::State& state) { run(state, "busy_gg", LoadMode::Normal); }
void BM_LinkedBusy(benchmark::State& state) { run(state, "busy_gg", LoadMode::Link); }
void BM_LinkedStream(benchmark::State& state) { run(state, "link_stream", LoadMode::Link); }
BENCHMARK(BM_SingleBusy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LinkedBusy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LinkedStream)->Unit(benchmark::kMicrosecond);

}  // namespace
