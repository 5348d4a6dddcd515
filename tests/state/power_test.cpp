// A cartridge started after another must start as it does in a fresh
// program: nothing of the last one's picture or of the chips' working fields
// may show in its first frame or its save states.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "core/codes.h"
#include "core/emulator.h"
#include "devkit/headless/session.h"
#include "tests/state/saved_image.h"

namespace {

// A ROM path under the test ROM folder and the system type to load it as.
struct Cartridge {
  const char* file;
  int system;
};

// The hashes of the first three frames, and the state after 100 frames with its time stamp
// cleared, so runs made at different moments compare equal.
struct Start {
  std::vector<std::uint64_t> first_frames;
  std::vector<std::uint8_t> state;
};

struct Case {
  Cartridge before;
  Cartridge after;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.before.file << " then " << c.after.file; }

Start run(const Cartridge& cartridge) {
  // A new session each time; the core's global unit is what carries anything over from one
  // cartridge to the next.
  headless::Session session;
  Start start;
  session.on_frame([&](const headless::Frame& frame) {
    if (start.first_frames.size() < 3) start.first_frames.push_back(frame.hash());
  });
  std::string error;
  // EXPECT rather than ASSERT, so a failed load still reports the loader's message.
  EXPECT_TRUE(session.load_file(std::string(VANTREL_TESTROMS "/") + cartridge.file, cartridge.system, Region::Usa,
                                LoadMode::Normal, &error))
      << error;
  session.run_frames(100);
  start.state = state_test::without_stamp(state_test::save());
  return start;
}

class PowerAfterAnother : public ::testing::TestWithParam<Case> {};

TEST_P(PowerAfterAnother, StartsAsAfterItself) {
  // The first run leaves the core after this same cartridge; the second is the reference, a start
  // that follows itself.
  run(GetParam().after);
  const Start alone = run(GetParam().after);
  // The other cartridge runs in between, and the next start of `after` must match the reference in
  // frames and state.
  run(GetParam().before);
  const Start after = run(GetParam().after);
  EXPECT_EQ(after.first_frames, alone.first_frames);
  EXPECT_TRUE(after.state == alone.state) << "the save state differs";
}

using S = SystemType;

INSTANTIATE_TEST_SUITE_P(
    Table, PowerAfterAnother,
    ::testing::Values(Case{{"sms/haroldo_NanoWars.sms", S::Sms}, {"sms/HelloWorld.sms", S::Sms}},
                      Case{{"sms/HelloWorld.sms", S::Sms}, {"sg1000/mojon_che_man_ntsc.sg", S::Sg1000}},
                      Case{{"sms/haroldo_sortem.sms", S::Sms}, {"sms/Sprite.sms", S::GameGear}},
                      Case{{"sg1000/mojon_jet_paco_ntsc.sg", S::Sg1000}, {"sms/haroldo_PongMaster4k.sms", S::Sms}}));

}  // namespace
