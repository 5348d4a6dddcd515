// What the sound and input drivers cost the emulating thread, apart from the
// wait for a free block (which is the pacing itself).
#include "host/dinput.h"
#include "host/dsound.h"
#include "host/key_names.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

// One sample into the staging block, with a block handed on (here dropped,
// playback being stopped) every 441 samples.
static void BM_WriteSample(benchmark::State& state) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  DSound sound;
  sound.create(0, 100, 0);
  sound.stop();
  std::uint32_t frame = 0x12345678;
  for (auto _ : state) {
    sound.write_sample(frame);
    frame += 0x00010001;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WriteSample);

// One poll of the keyboard, the mouse and the controllers into the 2,155 codes.
static void BM_InputPoll(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no X display");
    return;
  }
  DInput input;
  input.create(0);
  std::vector<std::int16_t> codes(HostInput::Count);
  for (auto _ : state) {
    input.poll(codes.data());
    benchmark::DoNotOptimize(codes.data());
  }
}
BENCHMARK(BM_InputPoll)->UseRealTime();

static void BM_KeyName(benchmark::State& state) {
  InputCode code = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(key_display_name(code));
    code = static_cast<InputCode>(code % 255 + 1);
  }
}
BENCHMARK(BM_KeyName);
