// One emulated second (60 frames) through the library's exports, unpaced (no
// sound buffer, so nothing waits): the core's frames, the input poll and,
// with a window, the picture path onto a 284 x 242 window of a private X
// server. The real-time host spends the rest of each second in the sound
// driver's wait.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "devkit/ombrel_host/ombrel_api.h"
#include "devkit/x_server/test_window.h"
#include "devkit/x_server/x_server.h"

namespace {

PrivateXServer server;

void BM_EmulatedSecond(benchmark::State& state) {
  const bool picture = state.range(0) != 0;
  if (!server.running()) {
    state.SkipWithError("Xvfb did not start");
    return;
  }
  std::ifstream in(VANTREL_TESTROMS "/sms/SMSAudio.sms", std::ios::binary);
  std::vector<unsigned char> rom{std::istreambuf_iterator<char>(in), {}};
  OmbrelApi api;
  char error[256];
  if (rom.empty() || !ombrel_open(&api, OMBREL_LIBRARY, error, sizeof error)) {
    state.SkipWithError("no cartridge or no library");
    return;
  }
  {
    TestWindow window(0, 0, 284, 242);
    void* handle = reinterpret_cast<void*>(std::uintptr_t(window.id()));
    api.setHwnd(handle);
    api.initInput();
    if (picture && !api.initVideo(handle, 284, 242, 0, 0)) state.SkipWithError("no picture device");
    api.setInputPort(1, 1);
    api.setCartMemory(rom.data(), int(rom.size()), nullptr, 0, nullptr, 0);
    api.map(11, 0, 1);
    api.power();
    for (auto _ : state)
      for (int frame = 0; frame < 60; ++frame) api.enter();
    state.counters["emulated_s_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  }
  ombrel_close(&api);
}
BENCHMARK(BM_EmulatedSecond)->ArgName("picture")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
