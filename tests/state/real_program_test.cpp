// Real programs saved at many points and loaded again in another order: the
// frames after each load must be the saved run's from the first, although
// the picture drawn before the save point is not part of the image.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "core/codes.h"
#include "core/emulator.h"
#include "core/system.h"
#include "devkit/headless/session.h"
#include "tests/state/saved_image.h"

namespace {

using Image = std::vector<std::uint8_t>;

struct Program {
  const char* file;
  int system;
};

void PrintTo(const Program& program, std::ostream* out) { *out << program.file; }

class RealProgramState : public ::testing::TestWithParam<Program> {};

// The first frames of a start-up may change the backdrop colour while the
// top border is drawn, which no image can tell; the save points begin after.
constexpr long kFirstSavePoint = 40;
constexpr long kSavePoints = 160;

TEST_P(RealProgramState, FramesAfterALoadAreTheSavedRunsFromTheFirst) {
  headless::Session session;
  session.set_input(*headless::InputScript::parse("60-70:start,100-400:right,200-260:a,300-310:start"));
  session.keep_samples(false);
  ASSERT_TRUE(session.load_file(std::string(VANTREL_TESTROMS) + "/" + GetParam().file, GetParam().system, Region::Usa));
  long sent = 0;
  session.on_frame([&](const headless::Frame&) { ++sent; });
  auto next_frame = [&] {
    const long before = sent;
    session.run_frames(1);
    return sent > before ? session.last_frame().hash() : 0;
  };
  session.run_frames(kFirstSavePoint);
  std::vector<Image> images;
  std::vector<std::uint64_t> frames;
  for (long k = 0; k < kSavePoints; ++k) {
    images.push_back(state_test::save());
    frames.push_back(next_frame());
  }
  // Each load finds another picture in the frame buffer, as after a load
  // into another game or another moment of this one.
  int differ = 0;
  for (long j = 0; j < kSavePoints; ++j) {
    const long k = j * 97 % kSavePoints;
    std::fill_n(System::unit1.vdp.frame_buffer(), Vdp::frame_width * Vdp::frame_rows, std::uint16_t(j % 16));
    ASSERT_TRUE(Emulator::load_state(images[k].data(), std::uint32_t(images[k].size())));
    if (next_frame() != frames[k] && differ++ < 5) ADD_FAILURE() << "first frame after the load of save point " << k;
  }
  EXPECT_EQ(differ, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, RealProgramState,
                         ::testing::Values(Program{"sms/haroldo_PongMaster4k.sms", SystemType::Sms},
                                           Program{"sms/haroldo_NanoWars.sms", SystemType::Sms},
                                           Program{"sms/haroldo_ArtilleryMaster8k.sms", SystemType::Sms},
                                           Program{"sms/banjo_dktest_fm_psg.sms", SystemType::Sms},
                                           Program{"sg1000/mojon_jet_paco_ntsc.sg", SystemType::Sg1000}));

}  // namespace
