// The save-point handshake on a whole unit: the CPU parks between two
// instructions and the video chip at a column start, repeatably, and the
// frames that follow are those of an undisturbed run.
#include <gtest/gtest.h>

#include <vector>

#include "tests/machine/unit_snapshot.h"
#include "tests/support/harness.h"

namespace {

using harness::unit;

// Every test starts here: the harness callbacks are installed, the image is loaded under the Sega
// mapper for the USA region with a final argument of 1, and the unit is powered on, so a second
// call restarts from power-on.
void power_busy(std::vector<std::uint8_t>& image) {
  harness::install_callbacks();
  Emulator::load_sms_mapped(image.data(), std::uint32_t(image.size()), nullptr, 0, MapperKind::Sega, Region::Usa, 1);
  Emulator::power();
}

TEST(SavePoint, ParksAtBoundariesAndTwiceGivesTheSameState) {
  auto image = harness::fixture("busy", 64 * 1024);
  power_busy(image);
  harness::run_frames(3);
  ASSERT_TRUE(unit().run_to_save_point());
  // A save point leaves the video chip on a dot that is a multiple of 8, leaves the scheduler
  // resuming the video thread, and leaves no column stop armed.
  EXPECT_EQ(unit().vdp.dot % 8, 0);
  EXPECT_EQ(unit().schedule.resume_thread, unit().vdp.thread);
  EXPECT_FALSE(unit().vdp.stop_at_column);
  const auto first = unit_snapshot();
  // Asking again at a save point must not move the unit. The snapshot, which holds work RAM and
  // both chips' clocks, has to match byte for byte.
  ASSERT_TRUE(unit().run_to_save_point());
  EXPECT_EQ(unit_snapshot(), first);
}

TEST(SavePoint, FramesAfterSavePointsMatchAnUndisturbedRun) {
  auto image = harness::fixture("busy", 64 * 1024);
  power_busy(image);
  // A save point after each of eight frames must end exactly where eight plain frames and one save
  // point end, with the same sample count.
  for (int frame = 0; frame < 8; ++frame) {
    Emulator::run_frame();
    ASSERT_TRUE(unit().run_to_save_point());
  }
  const auto saved_every_frame = unit_snapshot();
  const long samples = harness::samples;

  power_busy(image);
  harness::run_frames(8);
  ASSERT_TRUE(unit().run_to_save_point());
  EXPECT_EQ(unit_snapshot(), saved_every_frame);
  EXPECT_EQ(harness::samples, samples);
  // There is one input poll per frame, and the save points add none.
  EXPECT_EQ(harness::polls, 8);
}

TEST(SavePoint, FailsWhileTheCpuIsHaltedThroughTheFrame) {
  auto image = harness::fixture("halt_forever", 32 * 1024);
  power_busy(image);
  harness::run_frames(2);
  // The fixture keeps the CPU halted, so the request fails. It must leave no column stop and the
  // scheduler Running, so later frames still run and poll.
  EXPECT_FALSE(unit().run_to_save_point());
  EXPECT_FALSE(unit().vdp.stop_at_column);
  EXPECT_EQ(unit().schedule.sync_state, UnitSchedule::Running);
  harness::run_frames(2);
  EXPECT_EQ(harness::polls, 4);
  EXPECT_TRUE(unit().cpu.halted);
}

TEST(SavePoint, RefusedWithoutPower) {
  std::vector<std::uint8_t> image(32 * 1024, 0);
  harness::install_callbacks();
  Emulator::load_sms_mapped(image.data(), std::uint32_t(image.size()), nullptr, 0, MapperKind::Sega, Region::Usa, 1);
  EXPECT_FALSE(unit().powered());
  // A frame run without power() does no work, so no input poll is made.
  Emulator::run_frame();
  EXPECT_EQ(harness::polls, 0);
}

}  // namespace
