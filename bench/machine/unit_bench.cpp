// Whole-unit speed, headless, in frames per second of one core: a busy
// program (interrupts, video and sound writes, bank switching) and every real
// program of the test folder on its own system, with the joypad presses of
// the hash test. Each run is the first 600 frames from power, so that a
// faster unit is timed over the same frames rather than further into a game.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/codes.h"
#include "core/emulator.h"
#include "devkit/headless/input_script.h"

namespace {

std::vector<std::uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A program of ours, assembled with the benchmark; `mode` goes to 0x0100
// for the one that waits in the way it chooses.
void run_fixture(benchmark::State& state, const char* file, std::uint8_t mode = 0) {
  std::vector<std::uint8_t> image = read_file(std::string(VANTREL_FIXTURES "/") + file);
  if (image.empty()) {
    state.SkipWithError("image missing");
    return;
  }
  image.resize(std::max<std::size_t>(image.size(), 32 * 1024), 0xFF);
  image[0x0100] = mode;
  Emulator::load_sms_mapped(image.data(), std::uint32_t(image.size()), nullptr, 0, MapperKind::Sega, Region::Usa, 1);
  Emulator::power();
  for (auto _ : state) Emulator::run_frame();
  state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  Emulator::unload();
}
void BM_BusyProgram(benchmark::State& state) { run_fixture(state, "busy_bench.bin"); }
// Most of its time halted, waiting for the frame interrupt.
void BM_HaltingProgram(benchmark::State& state) { run_fixture(state, "frame_wait_bench.bin", 0); }
// Most of their time in a loop of their own that only waits for the frame
// interrupt: a jump to itself, a flag read again and again.
void BM_RstWaitProgram(benchmark::State& state) { run_fixture(state, "frame_wait_bench.bin", 1); }
void BM_FlagWaitProgram(benchmark::State& state) { run_fixture(state, "frame_wait_bench.bin", 2); }
constexpr long kFrames = 600;
BENCHMARK(BM_BusyProgram)->Unit(benchmark::kMicrosecond)->Iterations(kFrames);
BENCHMARK(BM_HaltingProgram)->Unit(benchmark::kMicrosecond)->Iterations(kFrames);
BENCHMARK(BM_RstWaitProgram)->Unit(benchmark::kMicrosecond)->Iterations(kFrames);
BENCHMARK(BM_FlagWaitProgram)->Unit(benchmark::kMicrosecond)->Iterations(kFrames);

struct Program {
  const char* name;
  const char* file;
  int system;
  bool fm = false;  // the FM sound unit fitted
};

constexpr Program kPrograms[] = {
    {"HelloWorld", "sms/HelloWorld.sms", SystemType::Sms},
    {"Sprite", "sms/Sprite.sms", SystemType::Sms},
    {"SMSAudio", "sms/SMSAudio.sms", SystemType::Sms},
    {"PongMaster", "sms/haroldo_PongMaster4k.sms", SystemType::Sms},
    {"ArtilleryMaster", "sms/haroldo_ArtilleryMaster8k.sms", SystemType::Sms},
    {"Sortem", "sms/haroldo_sortem.sms", SystemType::Sms},
    {"NanoWars", "sms/haroldo_NanoWars.sms", SystemType::Sms},
    {"BanjoFmPsg", "sms/banjo_dktest_fm_psg.sms", SystemType::Sms},
    {"CheMan", "sg1000/mojon_che_man_ntsc.sg", SystemType::Sg1000},
    {"JetPaco", "sg1000/mojon_jet_paco_ntsc.sg", SystemType::Sg1000},
    // With the FM unit fitted: a program that plays on it, one that never writes it.
    {"BanjoFmPsgWithFm", "sms/banjo_dktest_fm_psg.sms", SystemType::Sms, true},
    {"NanoWarsWithFm", "sms/haroldo_NanoWars.sms", SystemType::Sms, true},
};

const headless::InputScript kPresses = *headless::InputScript::parse(
    "60-70:start,120-180:a+right,200-230:b+up,260-300:down+left,330:pause,400-420:a,450-470:start");
long frame = 0;

std::int16_t joypad(int port, int device, int id) {
  const std::uint16_t held = kPresses.buttons(frame);
  if (device == DeviceKind::Pause) return (held >> InputId::Pause) & 1;
  return port == 0 && id < InputId::XAxis && ((held >> id) & 1);
}

void run_program(benchmark::State& state, const Program& program) {
  std::vector<std::uint8_t> image = read_file(std::string(VANTREL_TESTROMS) + "/" + program.file);
  if (image.empty()) {
    state.SkipWithError("image missing");
    return;
  }
  Emulator::set_region(Region::Usa);
  Emulator::set_port_device(0, DeviceKind::Joypad);
  Emulator::set_input_callback(joypad);
  Emulator::set_fm(program.fm);
  if (program.system == SystemType::Sg1000)
    Emulator::load_sg1000(image.data(), std::uint32_t(image.size()));
  else
    Emulator::load_sms(image.data(), std::uint32_t(image.size()));
  Emulator::power();
  frame = 0;
  for (auto _ : state) {
    Emulator::run_frame();
    ++frame;
  }
  state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  Emulator::unload();
  Emulator::set_input_callback(nullptr);
  Emulator::set_fm(false);
}

const bool registered = [] {
  for (const Program& program : kPrograms)
    benchmark::RegisterBenchmark((std::string("BM_") + program.name).c_str(),
                                 [&program](benchmark::State& state) { run_program(state, program); })
        ->Unit(benchmark::kMicrosecond)
        ->Iterations(kFrames);
  return true;
}();

}  // namespace
