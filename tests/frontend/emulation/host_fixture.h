// An emulation host over recording drivers, with the settings at their
// defaults, a language file of its own (so a translated text is told apart
// from its key) and message boxes recorded.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "devkit/frontend_harness/fake_drivers.h"
#include "devkit/frontend_harness/shell_test_util.h"
#include "frontend/emulation/emu_host.h"
#include "frontend/support/language.h"

class HostTest : public ::testing::Test {
 protected:
  HostTest();

  FakeScreen& screen(int i) { return *fakes.screens[i]; }
  FakeSound& sound(int i) { return *fakes.sounds[i]; }
  FakeInput& input() { return *fakes.input; }

  // A 4 x 3 frame of Master System colours, each pixel its own.
  std::vector<std::uint16_t> frame = {0, 1, 2, 3, 4, 8, 12, 16, 32, 48, 63, 21};
  void send(int screen_arg) { host->video_frame(frame.data(), 4, 3, 0, screen_arg); }

  shell_test::BaseFolder base;
  shell_test::BoxRecorder boxes;
  Language language;
  FakeDrivers fakes;
  FakeWindows windows;
  std::unique_ptr<EmuHost> host;
};
