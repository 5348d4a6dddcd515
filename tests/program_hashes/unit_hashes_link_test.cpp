// Two Game Gears on the cable: both screens, both sound chips and both
// units' memories after 600 frames, as recorded.
#include "tests/program_hashes/hash_cases.h"
#include "tests/program_hashes/raster_scripts.h"

namespace hash_cases {

namespace {

using S = SystemType;
using R = Region;
using D = DeviceKind;

}  // namespace

// Each expected Hashes reads {screen 1, screen 2}, {three sound sources}, state. Every row gives
// the second screen a hash, while sound source 1 stays kNone. When no state can be saved,
// Run::hashes takes `state` from both units' memories. The stream, busy and pair-fixture rows
// share one pair of screen hashes, and linked_busy's first-screen and source-0 hashes equal those
// of busy_game_gear. The raster row's first screen matches raster_mode4_game_gear. Only the
// pair-fixture and hello-world rows give unit 2 a joypad script.
INSTANTIATE_TEST_SUITE_P(Linked, UnitHashes,
                         ::testing::Values(Case{"linked_stream",
                                                fixture("hash_link_stream", 32 * 1024),
                                                linked(),
                                                {{0x351909e38ee8ab75ull, 0xa6094dd717f922ffull},
                                                 {0x50d88675d0cfb9c5ull, kNone, 0x410f148555b4a665ull},
                                                 0xc93e728b1a4a3feeull}},
                                           Case{"linked_busy",
                                                fixture("hash_busy"),
                                                linked(),
                                                {{0x351909e38ee8ab75ull, 0xa6094dd717f922ffull},
                                                 {0x6be9f44965a7af1dull, kNone, 0x678dcf3258f90f45ull},
                                                 0x4338e1201f23b315ull}},
                                           Case{"linked_pair_fixture",
                                                fixture("hash_link_pair", 32 * 1024),
                                                linked("0-599:start"),
                                                {{0x351909e38ee8ab75ull, 0xa6094dd717f922ffull},
                                                 {0x50d88675d0cfb9c5ull, kNone, 0x410f148555b4a665ull},
                                                 0x7b43a7a3294c66c7ull}},
                                           Case{"linked_raster_mode4",
                                                [] { return raster::mode4_image(false); },
                                                linked(),
                                                {{0xa4ef4b44c251d9aeull, 0xa2f306323586a0bcull},
                                                 {0x50d88675d0cfb9c5ull, kNone, 0xd6cd331469f85e45ull},
                                                 0xee667d719035d0c0ull}},
                                           Case{"linked_hello_world",
                                                testrom("sms/HelloWorld.sms"),
                                                linked("200-260:a"),
                                                {{0xd3812465ce02038aull, 0x76a5f0db572247abull},
                                                 {0x50d88675d0cfb9c5ull, kNone, 0x410f148555b4a665ull},
                                                 0x2a8b8220e6977025ull}}),
                         case_name);

}  // namespace hash_cases
