// Speed of two linked Game Gears against one: frames of unit 1 per second,
// each carrying a frame of unit 2 (the pair's frames per second), on a busy
// program, on a cable that never rests and on a real program run as a Game
// Gear on both. Each run is the same 600 frames.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/codes.h"
#include "core/emulator.h"

namespace {

std::vector<std::uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Padded to the smallest cartridge.
std::vector<std::uint8_t> fixture(const std::string& name) {
  std::vector<std::uint8_t> image = read_file(std::string(VANTREL_FIXTURES) + "/" + name + ".bin");
  if (!image.empty()) image.resize(std::max<std::size_t>(image.size(), 32 * 1024), 0xFF);
  return image;
}

void run(benchmark::State& state, std::vector<std::uint8_t> image, int mode) {
  if (image.empty()) {
    state.SkipWithError("image missing");
    return;
  }
  Emulator::load_gg(image.data(), std::uint32_t(image.size()), mode);
  Emulator::power();
  // Past the 2.5 frames unit 1 runs alone.
  for (int i = 0; i < 4; ++i) Emulator::run_frame();
  for (auto _ : state) Emulator::run_frame();
  state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  Emulator::unload();
}

void BM_SingleBusy(benchmark::State& state) { run(state, fixture("busy_gg"), LoadMode::Normal); }
void BM_LinkedBusy(benchmark::State& state) { run(state, fixture("busy_gg"), LoadMode::Link); }
void BM_LinkedStream(benchmark::State& state) { run(state, fixture("link_stream"), LoadMode::Link); }
void BM_LinkedHelloWorld(benchmark::State& state) {
  run(state, read_file(VANTREL_TESTROMS "/sms/HelloWorld.sms"), LoadMode::Link);
}
constexpr long kFrames = 600;
BENCHMARK(BM_SingleBusy)->Unit(benchmark::kMicrosecond)->Iterations(kFrames);
BENCHMARK(BM_LinkedBusy)->Unit(benchmark::kMicrosecond)->Iterations(kFrames);
BENCHMARK(BM_LinkedStream)->Unit(benchmark::kMicrosecond)->Iterations(kFrames);
BENCHMARK(BM_LinkedHelloWorld)->Unit(benchmark::kMicrosecond)->Iterations(kFrames);

}  // namespace
