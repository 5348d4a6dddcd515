// A host whose every poll hands out the reading the test set last, with
// names that show which code they were asked for.
#pragma once

#include "frontend/emulation/input_host.h"
#include "frontend/settings/config_file.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

struct ScriptedInputHost : InputHost {
  using Reading = std::vector<std::pair<int, std::int16_t>>;

  ScriptedInputHost() { ConfigFile::register_settings(); }

  // The reading of the next polls: every code 0 but the given ones.
  void set(const Reading& values) {
    state.fill(0);
    for (auto [code, value] : values) state[std::size_t(code)] = value;
  }

  void poll_host_input(std::int16_t* out) override {
    std::copy(state.begin(), state.end(), out);
    ++polls;
  }
  bool mouse_captured() override { return captured; }
  std::string key_name(InputCode code) override { return "key " + std::to_string(code); }
  std::string joystick_name(unsigned n) override { return "pad " + std::to_string(n); }

  std::array<std::int16_t, HostInput::Count> state{};
  bool captured = false;
  int polls = 0;
};
