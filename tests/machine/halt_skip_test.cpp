// A halted processor passes the steps before its next event in one go: held
// to the processor halting step by step, on every frame's processor state
// (R counts each step), the unit's position and clocks and the log the
// interrupt routines keep of R and the line at each acceptance.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/machine/unit_snapshot.h"
#include "tests/support/harness.h"

namespace {

using harness::unit;

struct Case {
  const char* name;
  std::uint8_t mode;  // what the fixture's byte at 0x0100 chooses
  int pause_at;       // frame of a pause press, -1 for none
};

const Case kCases[] = {
    {"frame interrupt, EI just before HALT", 0, -1},           {"line interrupt", 1, -1},
    {"register write enabling a pending interrupt", 2, -1},    {"pause button, interrupts disabled", 3, 3},
    {"pause button while the frame interrupt wakes it", 0, 4},
};

constexpr int kFrames = 12;

// Each frame's state; `woke` tells whether any interrupt was logged.
std::vector<std::vector<std::uint8_t>> run(const Case& c, bool step_by_step, bool& woke) {
  Cpu::halt_step_by_step = step_by_step;
  auto image = harness::fixture("halt_wake", 32 * 1024);
  image[0x0100] = c.mode;
  harness::install_callbacks();
  Emulator::load_sms_mapped(image.data(), std::uint32_t(image.size()), nullptr, 0, MapperKind::Sega, Region::Usa, 1);
  Emulator::power();
  std::vector<std::vector<std::uint8_t>> frames;
  for (int frame = 0; frame < kFrames; ++frame) {
    if (frame == c.pause_at) harness::pause_held_frames = 2;
    Emulator::run_frame();
    frames.push_back(unit_snapshot());
    woke |= harness::ram(0xC000) != 0x00;
  }
  frames.push_back({std::uint8_t(harness::samples), std::uint8_t(harness::samples >> 8)});
  Emulator::unload();
  Cpu::halt_step_by_step = false;
  return frames;
}

TEST(HaltSkip, MatchesHaltingStepByStep) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    bool woke = false;
    const auto reference = run(c, true, woke);
    EXPECT_TRUE(woke) << "no interrupt was accepted";
    const auto skipped = run(c, false, woke);
    expect_same_frames(skipped, reference);
  }
}

}  // namespace
