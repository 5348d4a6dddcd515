#include <gtest/gtest.h>

#include <string>

#include "tests/support/harness.h"

namespace {

struct SourceStats {
  long samples = 0;
  long loud = 0;  // samples whose left value is not 0
};
SourceStats stats[3];

void on_audio(std::int32_t left, std::int32_t, int source) {
  if (source < 0 || source > 2) return;
  stats[source].samples++;
  if (left != 0) stats[source].loud++;
}

void start(std::vector<std::uint8_t>& image, bool fm, int region = Region::Japan) {
  harness::install_callbacks();
  Emulator::set_audio_callback(on_audio);
  for (auto& s : stats) s = {};
  Emulator::set_fm(fm);
  Emulator::load_sms_mapped(image.data(), std::uint32_t(image.size()), nullptr, 0, MapperKind::Sega, region, 1);
  Emulator::power();
}

TEST(FmUnit, SilentUntilTheProgramTurnsTheOutputOn) {
  auto image = harness::fixture("fm_tone", 0x8000);
  start(image, true);
  harness::run_frames(20);
  EXPECT_GT(stats[1].samples, 16000);
  EXPECT_EQ(stats[1].loud, 0);
  harness::run_frames(20);
  EXPECT_GT(stats[1].loud, 1000);
  EXPECT_EQ(harness::ram(0xC000), 0xF8);
  EXPECT_EQ(harness::ram(0xC001), 0xF9);
  Emulator::unload();
}

TEST(FmUnit, WithoutTheUnitItsPortsAreNotDecoded) {
  auto image = harness::fixture("fm_tone", 0x8000);
  start(image, false);
  harness::run_frames(40);
  EXPECT_EQ(stats[1].samples, 0);
  EXPECT_EQ(harness::ram(0xC000), harness::ram(0xC002));  // $F2 reads as $DC
  EXPECT_EQ(harness::ram(0xC001), harness::ram(0xC002));
  Emulator::unload();
}

// The rate the host resamples from is the one the unit produces: a European
// console's slower clock gives fewer samples a frame and fewer a second.
TEST(FmUnit, SampleRateIsTheOneTheUnitProduces) {
  for (int region : {Region::Japan, Region::Europe}) {
    auto image = harness::fixture("fm_tone", 0x8000);
    start(image, true, region);
    const bool europe = region == Region::Europe;
    const double cycles_per_frame = (europe ? 313 : 262) * 228.0;
    const double frames_per_second = (europe ? 3546893 : 3579545) / cycles_per_frame;
    harness::run_frames(50);
    // The chip catches up at line ends: up to a line's samples still to come.
    EXPECT_NEAR(double(stats[1].samples), 50 * cycles_per_frame / YM2413::cycles_per_sample, 228 / 72.0 + 1);
    EXPECT_NEAR(double(stats[1].samples) / 50 * frames_per_second, YM2413::sample_rate(Emulator::region()), 5);
    Emulator::unload();
  }
  EXPECT_NEAR(YM2413::sample_rate(Region::Europe), 49262.4, 0.1);
  EXPECT_NEAR(YM2413::sample_rate(Region::Usa), 49716.0, 0.1);
}

class BanjoTest : public testing::TestWithParam<bool> {};

// The program looks for the FM unit and plays its tune on whichever chip it
// finds: the FM chip when the unit is fitted, the sound chip otherwise.
TEST_P(BanjoTest, PlaysOnTheChipItFinds) {
  const bool fm = GetParam();
  auto image = harness::read_file(std::string(VANTREL_TESTROMS) + "/sms/banjo_dktest_fm_psg.sms");
  ASSERT_FALSE(image.empty());
  start(image, fm);
  harness::run_frames(300);
  if (fm) {
    // Its FM part is a phrase of about a second on one channel, notes and rests.
    EXPECT_GT(stats[1].loud, 10000);
  } else {
    EXPECT_EQ(stats[1].samples, 0);
    EXPECT_GT(stats[0].loud, stats[0].samples / 4);
  }
  Emulator::unload();
}

INSTANTIATE_TEST_SUITE_P(Fitted, BanjoTest, testing::Bool());

}  // namespace
