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

// One table row: the test-ROM path, the system, region and load mode given to load_file, and the
// three hashes expected after 600 frames. `samples` folds every audio sample in order; `state`
// covers the save state with bytes 4-11 skipped.
struct Program {
  const char* file;
  int system;
  int region;
  int mode;
  std::uint64_t frames;  // every frame's hash, folded in order
  std::uint64_t samples;
  std::uint64_t state;
};

// Lets gtest show a failing row as its file, system and region instead of raw struct bytes.
void PrintTo(const Program& p, std::ostream* out) {
  *out << p.file << " system " << p.system << " region " << p.region;
}

// Feeds the eight bytes of `value`, lowest first, into a 64-bit FNV-1a hash: xor the byte in, then
// multiply by the prime. All eight bytes are fed even when the high ones are zero, so folding
// 0x0102 takes 0x02, 0x01 and then six zeros.
std::uint64_t fold(std::uint64_t hash, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) hash = (hash ^ ((value >> (8 * i)) & 0xFF)) * 0x100000001b3ull;
  return hash;
}

// The FNV-1a offset basis that every hash starts from; a stream that delivers nothing leaves its
// hash at this value.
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
    // For each frame the hash takes the pixel hash, then the size as width * 1000 + height (256 x
    // 192 gives 256192), then the pixel format. A change of size or format therefore shows even
    // when the pixels hash alike.
    frames = fold(fold(fold(frames, frame.hash()), frame.width * 1000 + frame.height), frame.format);
  });
  std::string error;
  // Stops the case if the file cannot be loaded, printing the reason.
  ASSERT_TRUE(session.load_file(std::string(VANTREL_TESTROMS "/") + p.file, p.system, p.region, p.mode, &error))
      << error;
  session.run_frames(600);

  std::uint64_t samples = kStart;
  // Each 16-bit sample is folded as its unsigned bit pattern, so -1 enters as 0xFFFF followed by
  // six zero bytes.
  for (std::int16_t value : session.samples()) samples = fold(samples, std::uint16_t(value));
  // The buffer is sized for the largest state. save_state reports the bytes it used in `length`,
  // and the resize below drops the unused tail so that tail never enters the hash.
  std::vector<std::uint8_t> state(Emulator::state_capacity());
  std::uint32_t length = 0;
  ASSERT_EQ(Emulator::save_state(state.data(), std::uint32_t(state.size()), length), StateSave::Saved);
  state.resize(length);
  // Bytes 4-11 hold the time of saving; the version before them and the unit after them count.
  std::uint64_t state_hash = kStart;
  // The same FNV-1a step as fold, taken one byte at a time.
  for (std::size_t i = 0; i < state.size(); ++i)
    if (i < 4 || i >= 12) state_hash = (state_hash ^ state[i]) * 0x100000001b3ull;

  // Printed in hex so the new value can be compared with, or copied into, the table.
  EXPECT_EQ(frames, p.frames) << std::hex << "frames 0x" << frames;
  EXPECT_EQ(samples, p.samples) << std::hex << "samples 0x" << samples;
  EXPECT_EQ(state_hash, p.state) << std::hex << "state 0x" << state_hash;
}

using S = SystemType;
using R = Region;
using M = LoadMode;

// Some programs appear twice, on another region or system. The banjo rows for Japan and USA share
// their frame and sample hashes and differ only in state.
INSTANTIATE_TEST_SUITE_P(Table, ProgramHashes,
                         ::testing::Values(Program{"sms/HelloWorld.sms", S::Sms, R::Usa, M::Normal,
                                                   0x463a35e4d8448142ull, 0x2e43b95a0dca6465ull, 0xa8892a57bfa7fcd5ull},
                                           Program{"sms/Sprite.sms", S::Sms, R::Usa, M::Normal, 0xb66a4912b9fa98d7ull,
                                                   0x2e43b95a0dca6465ull, 0x5636d5d442ef0a67ull},
                                           Program{"sms/SMSAudio.sms", S::Sms, R::Usa, M::Normal, 0x028ebd6f79ba754bull,
                                                   0x1a813b532045a911ull, 0x4f2b59a51886b19dull},
                                           Program{"sms/haroldo_PongMaster4k.sms", S::Sms, R::Usa, M::Normal,
                                                   0xa2b419136dff436eull, 0x2e43b95a0dca6465ull, 0xc24f8420644791e6ull},
                                           Program{"sms/haroldo_PongMaster4k.sms", S::Sms, R::Europe, M::Normal,
                                                   0x42092640ac9a6bbaull, 0x26ba175bc800d6e5ull, 0x0be2f38f5ff06355ull},
                                           Program{"sms/haroldo_ArtilleryMaster8k.sms", S::Sms, R::Usa, M::Normal,
                                                   0xc8f8dd4eb6906b57ull, 0x2e43b95a0dca6465ull, 0xc79d247322e7e4bfull},
                                           Program{"sms/haroldo_sortem.sms", S::Sms, R::Usa, M::Normal,
                                                   0x06646dca8fd6237eull, 0x2e43b95a0dca6465ull, 0xed7a09c6d55525f3ull},
                                           Program{"sms/haroldo_NanoWars.sms", S::Sms, R::Usa, M::Normal,
                                                   0x12e71e9b8c88d207ull, 0x539c873cf3c6ae69ull, 0xcf531c5ebd5ef7f7ull},
                                           Program{"sms/banjo_dktest_fm_psg.sms", S::Sms, R::Japan, M::Normal,
                                                   0xc1810f7efd7403d5ull, 0x2a619a39d18c0129ull, 0x2b044b7789262115ull},
                                           Program{"sms/banjo_dktest_fm_psg.sms", S::Sms, R::Usa, M::Normal,
                                                   0xc1810f7efd7403d5ull, 0x2a619a39d18c0129ull, 0x137f2790f37df972ull},
                                           Program{"sms/Sprite.sms", S::GameGear, R::Usa, M::SmsMode,
                                                   0xd6f539c7ca650c84ull, 0x2e43b95a0dca6465ull, 0x86076ce705650615ull},
                                           Program{"sms/HelloWorld.sms", S::GameGear, R::Usa, M::Normal,
                                                   0x614c7c10ebe57849ull, 0x2e43b95a0dca6465ull, 0x378cf6247bffc6cfull},
                                           Program{"sg1000/mojon_che_man_ntsc.sg", S::Sg1000, R::Usa, M::Normal,
                                                   0x0a57bae4b5e6eda3ull, 0xc8bbdc2724cce7edull, 0xc138aa86b2a3677aull},
                                           Program{"sg1000/mojon_jet_paco_ntsc.sg", S::Sg1000, R::Japan, M::Normal,
                                                   0xdaf1d30a7541d640ull, 0xad0dac9fb5a61efdull, 0x5f1f8583bf405a45ull},
                                           Program{"sg1000/mojon_che_man_ntsc.sg", S::Sms, R::Usa, M::Normal,
                                                   0xaf256b42ec765a6cull, 0xc8bbdc2724cce7edull, 0xa6ae1103ff98644dull},
                                           Program{"sg1000/mojon_jet_paco_ntsc.sg", S::Sms, R::Europe, M::Normal,
                                                   0xa9bca7c4ce91b974ull, 0x889fa56bbc5b0391ull,
                                                   0xa34732a99458ed9bull}));

}  // namespace
