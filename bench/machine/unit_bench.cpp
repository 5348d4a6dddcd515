// Whole-unit speed: frames of a busy program (interrupts, video and sound
// writes, bank switching) and of a real cartridge, headless.
#include <benchmark/benchmark.h>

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

void run_unit(benchmark::State& state, std::vector<std::uint8_t> image) {
  if (image.empty()) {
    state.SkipWithError("image missing");
    return;
  }
  image.resize(std::max<std::size_t>(image.size(), 32 * 1024), 0xFF);
  Emulator::load_sms_mapped(image.data(), std::uint32_t(image.size()), nullptr, 0, MapperKind::Sega, Region::Usa, 1);
  Emulator::power();
  for (auto _ : state) Emulator::run_frame();
  state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  Emulator::unload();
}

void BM_BusyProgram(benchmark::State& state) { run_unit(state, read_file(VANTREL_FIXTURES "/busy_bench.bin")); }
BENCHMARK(BM_BusyProgram)->Unit(benchmark::kMicrosecond);

void BM_PongMaster(benchmark::State& state) {
  run_unit(state, read_file(VANTREL_TESTROMS "/sms/haroldo_PongMaster4k.sms"));
}
BENCHMARK(BM_PongMaster)->Unit(benchmark::kMicrosecond);

}  // namespace
