// The chip runs the dots nothing can observe at once. Run with every dot one
// at a time instead, real programs must give the same frames and, at a save
// point after every frame, the same state image: every field a save holds is
// what the dot-by-dot chip holds there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/codes.h"
#include "core/emulator.h"
#include "core/vdp.h"
#include "tests/program_hashes/fresh_process.h"
#include "tools/headless/session.h"

namespace {

struct Program {
  const char* file;
  int system;
  int region;
  int mode;
};

void PrintTo(const Program& p, std::ostream* out) { *out << p.file << " system " << p.system; }

std::uint64_t fnv(const std::uint8_t* bytes, std::size_t size) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 0x100000001b3ull;
  return hash;
}

struct Recording {
  std::vector<std::uint64_t> frames;
  std::vector<std::uint64_t> states;
};

// In a process of its own: a unit keeps some of what the run before it left.
Recording record(const Program& p, bool every_dot, long frames) {
  const auto bytes = unit_run::in_fresh_process([&] {
    Vdp::every_dot = every_dot;
    headless::Session session;
    session.keep_samples(false);
    session.set_input(*headless::InputScript::parse("40-50:start,80-140:a+right,150-170:b+up,190:pause"));
    Recording result;
    session.on_frame([&](const headless::Frame& frame) { result.frames.push_back(frame.hash()); });
    if (!session.load_file(std::string(VANTREL_TESTROMS "/") + p.file, p.system, p.region, p.mode)) return unit_run::Bytes();
    std::vector<std::uint8_t> state(Emulator::state_size());
    for (long i = 0; i < frames; ++i) {
      session.run_frames(1);
      if (!Emulator::save_state(state.data(), std::uint32_t(state.size()))) return unit_run::Bytes();
      std::fill(state.begin() + 4, state.begin() + 12, 0);  // the time of saving
      result.states.push_back(fnv(state.data(), state.size()));
    }
    return unit_run::Packer().put(result.frames).put(result.states).bytes();
  });
  Recording result;
  EXPECT_TRUE(bytes && !bytes->empty());
  if (bytes) {
    unit_run::Unpacker unpack(*bytes);
    unpack.get(result.frames);
    unpack.get(result.states);
  }
  return result;
}

class VdpStretches : public ::testing::TestWithParam<Program> {};

TEST_P(VdpStretches, MatchTheChipRunDotByDot) {
  constexpr long kFrames = 240;
  const Recording reference = record(GetParam(), true, kFrames);
  const Recording stretches = record(GetParam(), false, kFrames);
  ASSERT_EQ(reference.states.size(), std::size_t(kFrames));
  ASSERT_EQ(stretches.frames.size(), reference.frames.size());
  for (std::size_t i = 0; i < reference.frames.size(); ++i) ASSERT_EQ(stretches.frames[i], reference.frames[i]) << "frame " << i;
  ASSERT_EQ(stretches.states, reference.states);
}

using S = SystemType;
using M = LoadMode;

INSTANTIATE_TEST_SUITE_P(Programs, VdpStretches,
                         ::testing::Values(Program{"sms/haroldo_NanoWars.sms", S::Sms, Region::Usa, M::Normal},
                                           Program{"sms/haroldo_sortem.sms", S::Sms, Region::Europe, M::Normal},
                                           Program{"sms/Sprite.sms", S::Sms, Region::Usa, M::Normal},
                                           Program{"sms/haroldo_ArtilleryMaster8k.sms", S::GameGear, Region::Usa, M::SmsMode},
                                           Program{"sg1000/mojon_che_man_ntsc.sg", S::Sg1000, Region::Usa, M::Normal},
                                           Program{"sg1000/mojon_jet_paco_ntsc.sg", S::Sg1000, Region::Europe, M::Normal}));

}  // namespace
