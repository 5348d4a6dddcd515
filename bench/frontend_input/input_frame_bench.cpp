// The input manager's share of one emulated frame: a poll, the 36 binding
// values, and the core's questions for two joypads and the pause button; and
// one idle tick of a capture that finds nothing.
#include "core/codes.h"
#include "frontend/emulation/input_host.h"
#include "frontend/emulation/input_manager.h"
#include "frontend/settings/config_file.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>

namespace {

struct SteadyHost : InputHost {
  void poll_host_input(std::int16_t* state) override { std::copy(reading.begin(), reading.end(), state); }
  bool mouse_captured() override { return true; }
  std::string key_name(InputCode) override { return {}; }
  std::string joystick_name(unsigned) override { return {}; }
  std::array<std::int16_t, HostInput::Count> reading{};
};

void bind_everything(InputManager& input) {
  int code = 1;
  for (InputManager::Device* d : input.devices())
    for (InputManager::Binding* b : d->bindings())
      b->setting()->value =
          b->kind() == InputManager::BindingKind::Digital ? code++ : controller_code(0, ControllerInput::Axes);
}

void Frame(benchmark::State& state) {
  ConfigFile::register_settings();
  SteadyHost host;
  InputManager input{host};
  bind_everything(input);
  for (auto _ : state) {
    input.poll();
    input.update_values();
    int sum = 0;
    // A game reads its ports a few times a frame; each read asks every line.
    for (int read = 0; read < 4; ++read)
      for (unsigned port = 0; port < 2; ++port)
        for (int id = InputId::Up; id <= InputId::B; ++id) sum += input.input_state(port, DeviceKind::Joypad, id);
    sum += input.input_state(2, DeviceKind::Pause, InputId::Pause);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(Frame);

void IdleCaptureTick(benchmark::State& state) {
  ConfigFile::register_settings();
  SteadyHost host;
  InputManager input{host};
  input.start_capture(*input.devices()[0]->bindings()[0]);
  for (auto _ : state) benchmark::DoNotOptimize(input.capture_step());
}
BENCHMARK(IdleCaptureTick);

}  // namespace
