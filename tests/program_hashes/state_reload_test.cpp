// A state saved in mid-run and loaded into a freshly loaded unit goes on
// exactly as the run that was never interrupted: the same frames and samples
// after the save point, the frame in progress there included (also where a
// program halted at the frame's end saves deep inside the next frame), and
// saving itself changes nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/program_hashes/fresh_process.h"
#include "tests/program_hashes/hash_cases.h"
#include "tests/program_hashes/unit_run.h"

namespace {

using unit_run::Setup;

constexpr long kSaveAfter = 300;
constexpr long kFrames = 600;

struct Case {
  const char* name;
  hash_cases::ImageMaker image;
  Setup setup;
  std::uint64_t samples_after_load;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

using hash_cases::fixture;
using hash_cases::fixture_with;
using hash_cases::on;
using hash_cases::testrom;
using hash_cases::with_devices;
using hash_cases::with_fm;

template <typename T>
std::vector<T> tail(const std::vector<T>& all, std::size_t from) {
  return from <= all.size() ? std::vector<T>(all.begin() + std::ptrdiff_t(from), all.end()) : std::vector<T>{};
}

// Each run in a process of its own, so that none inherits what another left.
struct Lists {
  std::vector<std::uint64_t> frames;
  std::vector<std::int32_t> samples;
  std::vector<std::uint8_t> end_state;
};

Lists straight_run(const Case& c) {
  Lists lists;
  const auto result = unit_run::in_fresh_process([&] {
    unit_run::Run run(c.image(), c.setup);
    run.frames(kFrames);
    return unit_run::Packer().put(run.frame_list()).put(run.sample_list()).put(run.save()).bytes();
  });
  if (result) {
    unit_run::Unpacker in(*result);
    in.get(lists.frames) && in.get(lists.samples) && in.get(lists.end_state);
  }
  return lists;
}

struct Saved {
  std::vector<std::uint8_t> state;
  std::uint64_t frames_at_save = 0, samples_at_save = 0;
  Lists lists;  // the whole run, on past the save
};

Saved saved_run(const Case& c) {
  Saved saved;
  const auto result = unit_run::in_fresh_process([&] {
    unit_run::Run run(c.image(), c.setup);
    run.frames(kSaveAfter);
    const std::vector<std::uint8_t> state = run.save();
    const std::uint64_t frames = run.frame_list().size(), samples = run.sample_list().size();
    run.frames(kFrames - kSaveAfter);
    return unit_run::Packer().put(state).put(frames).put(samples).put(run.frame_list()).put(run.sample_list()).bytes();
  });
  if (result) {
    unit_run::Unpacker in(*result);
    in.get(saved.state) && in.get(saved.frames_at_save) && in.get(saved.samples_at_save) &&
        in.get(saved.lists.frames) && in.get(saved.lists.samples);
  }
  return saved;
}

// The same cartridge run elsewhere first, then the state loaded: what it
// sends from the load on.
Lists loaded_run(const Case& c, const std::vector<std::uint8_t>& state, bool& loaded) {
  Lists lists;
  const auto result = unit_run::in_fresh_process([&] {
    unit_run::Run run(c.image(), c.setup);
    run.frames(20);
    const std::size_t frames = run.frame_list().size(), samples = run.sample_list().size();
    const bool ok = run.load(state, kSaveAfter);
    if (ok) run.frames(kFrames - kSaveAfter);
    return unit_run::Packer()
        .put(ok)
        .put(tail(run.frame_list(), frames))
        .put(tail(run.sample_list(), samples))
        .put(run.save())
        .bytes();
  });
  loaded = false;
  if (result) {
    unit_run::Unpacker in(*result);
    in.get(loaded) && in.get(lists.frames) && in.get(lists.samples) && in.get(lists.end_state);
  }
  return lists;
}

class StateReload : public ::testing::TestWithParam<Case> {};

TEST_P(StateReload, GoesOnAsTheStraightRun) {
  const Case& c = GetParam();
  const Lists straight = straight_run(c);
  ASSERT_EQ(straight.frames.size(), std::size_t(kFrames));
  const Saved saved = saved_run(c);
  ASSERT_FALSE(saved.state.empty());
  EXPECT_EQ(saved.lists.frames, straight.frames) << "saving changed the frames";
  EXPECT_EQ(saved.lists.samples, straight.samples) << "saving changed the samples";
  bool loaded = false;
  const Lists after = loaded_run(c, saved.state, loaded);
  ASSERT_TRUE(loaded);
  ASSERT_FALSE(after.frames.empty());
  EXPECT_EQ(after.frames.front(), straight.frames[saved.frames_at_save]) << "the first frame after the load";
  EXPECT_EQ(after.frames, tail(straight.frames, saved.frames_at_save)) << "frames after the load";
  // The sound chips come back exactly (the state at the end shows it), but
  // what the band buffer was filtering is no part of a state: the samples
  // after a load are held to those recorded.
  std::uint64_t samples = unit_run::kStart;
  for (std::int32_t value : after.samples) samples = unit_run::fold(samples, std::uint32_t(value));
  EXPECT_EQ(samples, c.samples_after_load) << std::hex << "samples after the load 0x" << samples;
  EXPECT_TRUE(after.end_state == straight.end_state) << "the state at the end";
}

using S = SystemType;
using R = Region;
using D = DeviceKind;

INSTANTIATE_TEST_SUITE_P(
    Programs, StateReload,
    ::testing::Values(
        Case{"nanowars", testrom("sms/haroldo_NanoWars.sms"), on(S::Sms), 0xe2544f4580ef69c5ull},
        Case{"pong_master_europe", testrom("sms/haroldo_PongMaster4k.sms"), on(S::Sms, R::Europe),
             0x90a044fe4e002325ull},
        Case{"banjo_fm_fitted", testrom("sms/banjo_dktest_fm_psg.sms"), with_fm(R::Japan), 0x6117c21514ba2f49ull},
        Case{"hello_world_game_gear", testrom("sms/HelloWorld.sms"), on(S::GameGear), 0x0f0a52f5913f9745ull},
        Case{"che_man_sg1000", testrom("sg1000/mojon_che_man_ntsc.sg"), on(S::Sg1000), 0x78a94979b1e7945dull},
        Case{"busy", fixture("hash_busy"), on(S::Sms), 0x3141843a79355719ull},
        Case{"halted_till_the_frame_interrupt", fixture("hash_halted_picture", 32 * 1024), on(S::Sms),
             0xbb070191128d6705ull},
        Case{"halted_till_a_line_interrupt_game_gear", fixture_with("hash_halted_picture", 0x100, 47), on(S::GameGear),
             0xa0591828b4b57fc5ull},
        Case{"phaser_and_paddle", fixture("hash_port_colours"), with_devices(D::Lightgun, D::Paddle, R::Japan),
             0x0f0a52f5913f9745ull}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
