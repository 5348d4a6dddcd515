// The real programs, run for 600 frames with the same joypad script, must
// give the same pictures, sound and save state as when these hashes were
// taken: a change meant to leave the core's behaviour alone proves it here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/codes.h"
#include "core/emulator.h"
#include "devkit/headless/frame_image.h"
#include "devkit/headless/session.h"

namespace {

struct Program {
  const char* file;
  int system;
  int region;
  int mode;
  std::uint64_t frames;  // every frame's hash, folded in order
  std::uint64_t samples;
  std::uint64_t state;
};

void PrintTo(const Program& p, std::ostream* out) {
  *out << p.file << " system " << p.system << " region " << p.region;
}

std::uint64_t fold(std::uint64_t hash, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) hash = (hash ^ ((value >> (8 * i)) & 0xFF)) * 0x100000001b3ull;
  return hash;
}

constexpr std::uint64_t kStart = 0xcbf29ce484222325ull;

// Presses every button at some point, the pause button too, so the games
// leave their title screens and the sound test plays.
const char* const kScript =
    "60-70:start,120-180:a+right,200-230:b+up,260-300:down+left,330:pause,400-420:a,450-470:start";

class ProgramHashes : public ::testing::TestWithParam<Program> {};

TEST_P(ProgramHashes, StayAsRecorded) {
  const Program& p = GetParam();
  headless::Session session;
  session.set_input(*headless::InputScript::parse(kScript));
  std::uint64_t frames = kStart;
  session.on_frame([&](const headless::Frame& frame) {
    frames = fold(fold(fold(frames, frame.hash()), frame.width * 1000 + frame.height), frame.format);
  });
  std::string error;
  ASSERT_TRUE(session.load_file(std::string(VANTREL_TESTROMS "/") + p.file, p.system, p.region, p.mode, &error))
      << error;
  session.run_frames(600);

  std::uint64_t samples = kStart;
  for (std::int16_t value : session.samples()) samples = fold(samples, std::uint16_t(value));
  std::vector<std::uint8_t> state(Emulator::state_capacity());
  std::uint32_t length = 0;
  ASSERT_EQ(Emulator::save_state(state.data(), std::uint32_t(state.size()), length), StateSave::Saved);
  state.resize(length);
  // Bytes 4-11 hold the time of saving; the version before them and the unit after them count.
  std::uint64_t state_hash = kStart;
  for (std::size_t i = 0; i < state.size(); ++i)
    if (i < 4 || i >= 12) state_hash = (state_hash ^ state[i]) * 0x100000001b3ull;

  EXPECT_EQ(frames, p.frames) << std::hex << "frames 0x" << frames;
  EXPECT_EQ(samples, p.samples) << std::hex << "samples 0x" << samples;
  EXPECT_EQ(state_hash, p.state) << std::hex << "state 0x" << state_hash;
}

using S = SystemType;
using R = Region;
using M = LoadMode;

INSTANTIATE_TEST_SUITE_P(Table, ProgramHashes,
                         ::testing::Values(Program{"sms/HelloWorld.sms", S::Sms, R::Usa, M::Normal,
                                                   0x463a35e4d8448142ull, 0x2e43b95a0dca6465ull, 0x8453f2cf2ec2e77cull},
                                           Program{"sms/Sprite.sms", S::Sms, R::Usa, M::Normal, 0xb66a4912b9fa98d7ull,
                                                   0x2e43b95a0dca6465ull, 0x8d07e45bb3f18df1ull},
                                           Program{"sms/SMSAudio.sms", S::Sms, R::Usa, M::Normal, 0x028ebd6f79ba754bull,
                                                   0x1a813b532045a911ull, 0x6c614e5fe504df32ull},
                                           Program{"sms/haroldo_PongMaster4k.sms", S::Sms, R::Usa, M::Normal,
                                                   0xa2b419136dff436eull, 0x2e43b95a0dca6465ull, 0x0fafa52076ec0667ull},
                                           Program{"sms/haroldo_PongMaster4k.sms", S::Sms, R::Europe, M::Normal,
                                                   0x42092640ac9a6bbaull, 0x26ba175bc800d6e5ull, 0x47e6e38ed0e74205ull},
                                           Program{"sms/haroldo_ArtilleryMaster8k.sms", S::Sms, R::Usa, M::Normal,
                                                   0xc8f8dd4eb6906b57ull, 0x2e43b95a0dca6465ull, 0xa30e03e51830254full},
                                           Program{"sms/haroldo_sortem.sms", S::Sms, R::Usa, M::Normal,
                                                   0x06646dca8fd6237eull, 0x2e43b95a0dca6465ull, 0x4ff8a3edef80906dull},
                                           Program{"sms/haroldo_NanoWars.sms", S::Sms, R::Usa, M::Normal,
                                                   0x12e71e9b8c88d207ull, 0x539c873cf3c6ae69ull, 0x3446feefbd99975aull},
                                           Program{"sms/banjo_dktest_fm_psg.sms", S::Sms, R::Japan, M::Normal,
                                                   0xc1810f7efd7403d5ull, 0x2a619a39d18c0129ull, 0xfa68143fb67e6b98ull},
                                           Program{"sms/banjo_dktest_fm_psg.sms", S::Sms, R::Usa, M::Normal,
                                                   0xc1810f7efd7403d5ull, 0x2a619a39d18c0129ull, 0x2a9b9f6182054adbull},
                                           Program{"sms/Sprite.sms", S::GameGear, R::Usa, M::SmsMode,
                                                   0xd6f539c7ca650c84ull, 0x2e43b95a0dca6465ull, 0x41e22e3994624451ull},
                                           Program{"sms/HelloWorld.sms", S::GameGear, R::Usa, M::Normal,
                                                   0x614c7c10ebe57849ull, 0x2e43b95a0dca6465ull, 0x6648d64ae51a774bull},
                                           Program{"sg1000/mojon_che_man_ntsc.sg", S::Sg1000, R::Usa, M::Normal,
                                                   0x0a57bae4b5e6eda3ull, 0xc8bbdc2724cce7edull, 0xc52d0e5f0cf5c1efull},
                                           Program{"sg1000/mojon_jet_paco_ntsc.sg", S::Sg1000, R::Japan, M::Normal,
                                                   0xdaf1d30a7541d640ull, 0xad0dac9fb5a61efdull, 0xd668a9b92634c3b0ull},
                                           Program{"sg1000/mojon_che_man_ntsc.sg", S::Sms, R::Usa, M::Normal,
                                                   0xaf256b42ec765a6cull, 0xc8bbdc2724cce7edull, 0x2aa4e46ba1ec5d16ull},
                                           Program{"sg1000/mojon_jet_paco_ntsc.sg", S::Sms, R::Europe, M::Normal,
                                                   0xa9bca7c4ce91b974ull, 0x889fa56bbc5b0391ull,
                                                   0xe3fdc7510d586035ull}));

}  // namespace
