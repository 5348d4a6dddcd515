// The assembled test programs (interrupts, video and sound writes, bank
// switching, timed sound writes), the FM unit fitted, on every system and
// both video standards: 600 frames each, every hash as recorded.
#include "tests/program_hashes/hash_cases.h"

namespace hash_cases {

namespace {

using S = SystemType;
using R = Region;
using D = DeviceKind;

}  // namespace

// Rows read {screen hashes}, {three sound-source hashes}, state, with kNone where a screen or
// source sent nothing. Only the with_fm rows give source 1 a hash, and no row here has a second
// screen or source 2. The fixture_with rows set the byte at 0x100 that the program reads as its
// parameter, in a 32 KiB image. busy and pause_interrupts give the same first-screen hash, as do
// busy_europe, timed_write and fm_tone_europe. The two banjo rows differ only in state.
INSTANTIATE_TEST_SUITE_P(
    Programs, UnitHashes,
    ::testing::Values(
        Case{"busy",
             fixture("hash_busy"),
             on(S::Sms),
             {{0x4ef5ae50f70d32caull, kNone}, {0x5b9be303e9444141ull, kNone, kNone}, 0x61fdddbf805eb4bfull}},
        Case{"busy_europe",
             fixture("hash_busy"),
             on(S::Sms, R::Europe),
             {{0x2fa093837fa7353dull, kNone}, {0x5c35409dd0858e3dull, kNone, kNone}, 0x0f82b427a442a0c7ull}},
        Case{"busy_game_gear",
             fixture("hash_busy"),
             on(S::GameGear),
             {{0x351909e38ee8ab75ull, kNone}, {0x6be9f44965a7af1dull, kNone, kNone}, 0x9522fd3fb37046c5ull}},
        Case{"busy_sg1000",
             fixture("hash_busy"),
             on(S::Sg1000),
             {{0x1f8c52d966baec38ull, kNone}, {0x5b9be303e9444141ull, kNone, kNone}, 0x090122a7d904ba0full}},
        Case{"line_interrupts",
             fixture_with("hash_line_irq", 0x100, 7),
             on(S::Sms),
             {{0xe642f6c3f113316full, kNone}, {0x50d88675d0cfb9c5ull, kNone, kNone}, 0x1889985508b3dccbull}},
        Case{"pause_interrupts",
             fixture("hash_nmi_count"),
             on(S::Sms),
             {{0x4ef5ae50f70d32caull, kNone}, {0x50d88675d0cfb9c5ull, kNone, kNone}, 0x4b2850ae2e5b4908ull}},
        Case{"two_tones_stereo",
             fixture_with("hash_two_tones", 0x100, 0x5A),
             on(S::GameGear),
             {{0x351909e38ee8ab75ull, kNone}, {0xb6d4e7d7d444018full, kNone, kNone}, 0x4b1a73d6d85dc325ull}},
        Case{"timed_write",
             fixture_with("hash_timed_write", 0x100, 37),
             on(S::Sms, R::Europe),
             {{0x2fa093837fa7353dull, kNone}, {0xc00139d30ce6271ull, kNone, kNone}, 0x43a9759cf85c0239ull}},
        Case{"fm_tone",
             fixture("hash_fm_tone"),
             with_fm(R::Japan),
             {{0x4ef5ae50f70d32caull, kNone},
              {0x50d88675d0cfb9c5ull, 0xa512a2af91df352dull, kNone},
              0xb751f03395ed3edeull}},
        Case{"fm_tone_europe",
             fixture("hash_fm_tone"),
             with_fm(R::Europe),
             {{0x2fa093837fa7353dull, kNone},
              {0x735f395346502305ull, 0x539278441c777755ull, kNone},
              0x29c5e2feb0651b64ull}},
        Case{"banjo_fm_fitted",
             testrom("sms/banjo_dktest_fm_psg.sms"),
             with_fm(R::Japan),
             {{0x23d8f211dba6bfe7ull, kNone},
              {0x9c203ff03652e7c1ull, 0xf1e5e41dad42ed6dull, kNone},
              0xda352f8a27ad9f6dull}},
        Case{"banjo_fm_fitted_usa",
             testrom("sms/banjo_dktest_fm_psg.sms"),
             with_fm(R::Usa),
             {{0x23d8f211dba6bfe7ull, kNone},
              {0x9c203ff03652e7c1ull, 0xf1e5e41dad42ed6dull, kNone},
              0x2d54e961a3a682faull}},
        Case{"nanowars_fm_fitted_europe",
             testrom("sms/haroldo_NanoWars.sms"),
             with_fm(R::Europe),
             {{0x7b55940949e29288ull, kNone},
              {0xc6206bbccd0c50f9ull, 0x196ff13dc3af9ec5ull, kNone},
              0xb84ff698c1d11e6aull}}),
    case_name);

}  // namespace hash_cases
