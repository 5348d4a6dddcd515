/*
 * Loads the HelloWorld ROM, runs sixty frames, and expects one input poll per frame and more than
 * 40,000 sound samples.
 */
#include <gtest/gtest.h>

#include "tests/support/harness.h"

TEST(Smoke, RunsHelloWorld) {
  harness::install_callbacks();
  auto image = harness::read_file(VANTREL_TESTROMS "/sms/HelloWorld.sms");
  ASSERT_FALSE(image.empty());
  Emulator::set_region(Region::Usa);
  Emulator::load_sms(image.data(), static_cast<std::uint32_t>(image.size()));
  Emulator::power();
  harness::run_frames(60);
  EXPECT_EQ(harness::polls, 60);
  EXPECT_GT(harness::samples, 40000);
  Emulator::unload();
}
