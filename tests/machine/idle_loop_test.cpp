// A loop that only waits passes its passes before the next event at once:
// held to running every pass, on every frame's processor state (R counts
// each fetch), the unit's position and clocks, its RAM and the log the
// interrupt routines keep of R and the line at each acceptance; and on the
// whole state image, also where a save is asked for inside a wait.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/machine/unit_snapshot.h"
#include "tests/state/saved_image.h"
#include "tests/support/harness.h"

namespace {

using harness::unit;

constexpr int kFrames = 12;

// What the host does before a frame: nothing, or one of these.
enum class Between { Nothing, Pause, SetFlag, Cheat, SaveEveryFrame, LoadBack };

struct Case {
  const char* name;
  std::uint8_t mode;  // what the fixture's byte at 0x0100 chooses
  Between between;
  bool skips;  // whether any pass may go by at once
};

const Case kCases[] = {
    {"JP to itself at 0x0018, reached by RST 18h", 0, Between::Nothing, true},
    {"LD HL,nn / BIT 0,(HL) / JR Z", 1, Between::Nothing, true},
    {"LD A,(nn) / OR A / JR Z", 2, Between::Nothing, true},
    {"DJNZ to itself", 3, Between::Nothing, false},
    {"a wait that stores", 4, Between::Nothing, false},
    {"a wait that reads a port", 5, Between::Nothing, false},
    {"entered with the frame interrupt pending", 6, Between::Nothing, false},
    {"across line interrupts to the frame interrupt", 7, Between::Nothing, true},
    {"interrupts off, the request standing, until the pause button", 8, Between::Pause, true},
    {"interrupts off, until the host sets the flag between frames", 8, Between::SetFlag, true},
    {"interrupts off, until a cheat code answers for the flag", 8, Between::Cheat, true},
    {"JR to itself at 0x0020, reached by RST 20h, with line interrupts", 9, Between::Nothing, true},
    {"interrupts off, line requests standing, JR to itself until the pause button", 10, Between::Pause, true},
    {"a wait whose path each interrupt turns over", 11, Between::Nothing, true},
    {"a save asked for inside the JP to itself", 0, Between::SaveEveryFrame, true},
    {"a save asked for inside LD HL,nn / BIT 0,(HL) / JR Z", 1, Between::SaveEveryFrame, true},
    {"a state loaded back into the wait", 2, Between::LoadBack, true},
};

// The whole state image, but for its time stamp.
std::vector<std::uint8_t> state_image() { return state_test::without_stamp(state_test::save()); }

void act_between_frames(Between between, int frame, std::vector<std::uint8_t>& kept) {
  switch (between) {
    case Between::Nothing:
    case Between::SaveEveryFrame: break;
    case Between::Pause:
      if (frame % 4 == 2) harness::pause_held_frames = 2;
      break;
    case Between::SetFlag:
      if (frame % 3 == 1) Emulator::memory_data(MemoryKind::WorkRam)[0x13] = 1;
      break;
    case Between::Cheat:
      if (frame == 4) {
        EXPECT_TRUE(Emulator::add_cheat("C01301"));
      }
      if (frame == 7) Emulator::clear_cheats();
      break;
    case Between::LoadBack:
      if (frame == 4) kept = state_image();
      if (frame == 8) {
        EXPECT_TRUE(Emulator::load_state(kept.data(), std::uint32_t(kept.size())));
      }
      break;
  }
}

struct Outcome {
  std::vector<std::vector<std::uint8_t>> frames;  // each frame's snapshot, then the final image
  std::uint64_t skipped = 0;
  int waits_ended = 0;
};

Outcome run(const Case& c, bool every_pass) {
  Cpu::loop_step_by_step = every_pass;
  auto image = harness::fixture("idle_loops", 32 * 1024);
  image[0x0100] = c.mode;
  harness::install_callbacks();
  Emulator::clear_cheats();
  Emulator::load_sms_mapped(image.data(), std::uint32_t(image.size()), nullptr, 0, MapperKind::Sega, Region::Usa, 1);
  Emulator::power();
  unit().cpu.loop_passes_skipped = 0;
  Outcome outcome;
  std::vector<std::uint8_t> kept;
  for (int frame = 0; frame < kFrames; ++frame) {
    act_between_frames(c.between, frame, kept);
    Emulator::run_frame();
    outcome.frames.push_back(c.between == Between::SaveEveryFrame ? state_image() : unit_snapshot());
  }
  outcome.frames.push_back(state_image());
  outcome.frames.push_back({std::uint8_t(harness::samples), std::uint8_t(harness::samples >> 8)});
  outcome.skipped = unit().cpu.loop_passes_skipped;
  outcome.waits_ended = harness::ram(0xC014) | harness::ram(0xC015) << 8;
  Emulator::clear_cheats();
  Emulator::unload();
  Cpu::loop_step_by_step = false;
  return outcome;
}

TEST(IdleLoop, MatchesRunningEveryPass) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Outcome reference = run(c, true);
    EXPECT_GT(reference.waits_ended, kFrames / 4) << "the waits did not end";
    EXPECT_EQ(reference.skipped, 0u);
    const Outcome skipped = run(c, false);
    if (c.skips) {
      EXPECT_GT(skipped.skipped, 0u) << "no pass went by at once";
    } else {
      EXPECT_EQ(skipped.skipped, 0u) << "a loop that does more than wait went by";
    }
    expect_same_frames(skipped.frames, reference.frames);
  }
}

}  // namespace
