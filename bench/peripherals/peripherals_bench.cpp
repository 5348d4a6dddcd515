// What the peripherals cost a frame: the per-dot work of analog devices in
// the ports, and the cheat table on every memory read.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/codes.h"
#include "core/emulator.h"

namespace {

// Every control reads as released, so input never steers the program and runs stay comparable.
std::int16_t released(int, int, int) { return 0; }

void run_busy(benchmark::State& state, int port0, int port1, int cheats) {
  std::ifstream in(VANTREL_FIXTURES "/busy_peripherals.bin", std::ios::binary);
  std::vector<std::uint8_t> image{std::istreambuf_iterator<char>(in), {}};
  if (image.empty()) {
    state.SkipWithError("image missing");
    return;
  }
  // Pads a short image with 0xFF up to 32 KiB; a longer image would be cut to that size.
  image.resize(32 * 1024, 0xFF);
  Emulator::set_input_callback(released);
  Emulator::set_port_device(0, port0);
  Emulator::set_port_device(1, port1);
  // Cleared first so the cheats of an earlier benchmark do not add to this one's count.
  Emulator::clear_cheats();
  for (int i = 0; i < cheats; ++i) Emulator::add_cheat("00FF00");  // an address the program never reads
  // Ports and cheats are set before the load and power-on, so the unit starts with these devices
  // in place.
  Emulator::load_sms_mapped(image.data(), std::uint32_t(image.size()), nullptr, 0, MapperKind::Sega, Region::Usa, 1);
  Emulator::power();
  for (auto _ : state) Emulator::run_frame();
  // Marked as a rate, the iteration count is reported as frames per second.
  state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  Emulator::unload();
  // Ports and cheats go back to empty so the next benchmark starts from the same state.
  Emulator::clear_cheats();
  Emulator::set_port_device(0, DeviceKind::None);
  Emulator::set_port_device(1, DeviceKind::None);
}

void BM_Joypads(benchmark::State& state) { run_busy(state, DeviceKind::Joypad, DeviceKind::Joypad, 0); }
void BM_PhaserAndPaddle(benchmark::State& state) { run_busy(state, DeviceKind::Lightgun, DeviceKind::Paddle, 0); }
void BM_TwoSportsPads(benchmark::State& state) { run_busy(state, DeviceKind::SportsPad, DeviceKind::SportsPad, 0); }
// Same ports as BM_Joypads, so any difference between the two is what the cheat table costs.
void BM_TwentyCheats(benchmark::State& state) { run_busy(state, DeviceKind::Joypad, DeviceKind::Joypad, 20); }
BENCHMARK(BM_Joypads)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhaserAndPaddle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TwoSportsPads)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TwentyCheats)->Unit(benchmark::kMicrosecond);

}  // namespace
