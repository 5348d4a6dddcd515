// Whole-unit speed on real programs, headless: CPU, video chip (drawing every
// frame), sound chip and controllers, in frames per second of one core.
#include <benchmark/benchmark.h>

#include <string>

#include "core/codes.h"
#include "devkit/headless/session.h"

namespace {

// Loads the image from the VANTREL_TESTROMS directory with sample keeping off. If the load fails,
// the benchmark is skipped with a message instead of being timed.
void run_program(benchmark::State& state, const char* file, int system, int mode = LoadMode::Normal) {
  headless::Session session;
  session.keep_samples(false);
  if (!session.load_file(std::string(VANTREL_TESTROMS) + "/" + file, system, Region::Usa, mode)) {
    state.SkipWithError("image missing");
    return;
  }
  session.run_frames(120);  // past the start-up screens
  // Each iteration emulates exactly one frame, and kIsRate divides the iteration count by the
  // timed seconds. For example, 6000 iterations in 0.1 s read as 60000 frames/s.
  for (auto _ : state) session.run_frames(1);
  state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_HelloWorld(benchmark::State& state) { run_program(state, "sms/HelloWorld.sms", SystemType::Sms); }
void BM_NanoWars(benchmark::State& state) { run_program(state, "sms/haroldo_NanoWars.sms", SystemType::Sms); }
void BM_Sortem(benchmark::State& state) { run_program(state, "sms/haroldo_sortem.sms", SystemType::Sms); }
void BM_NanoWarsOnGameGear(benchmark::State& state) {
  // This is the same image as BM_NanoWars, loaded on the Game Gear in SmsMode, so the two results
  // compare the systems on one program.
  run_program(state, "sms/haroldo_NanoWars.sms", SystemType::GameGear, LoadMode::SmsMode);
}
void BM_CheMan(benchmark::State& state) { run_program(state, "sg1000/mojon_che_man_ntsc.sg", SystemType::Sg1000); }

BENCHMARK(BM_HelloWorld)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NanoWars)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Sortem)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NanoWarsOnGameGear)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CheMan)->Unit(benchmark::kMicrosecond);

}  // namespace
