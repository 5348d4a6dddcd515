// Video-chip scripts that change the picture in every frame and in
// mid-frame, and the controller ports read against the beam with a light
// phaser, paddles and sports pads: 600 frames each, every hash as recorded.
#include "tests/program_hashes/hash_cases.h"
#include "tests/program_hashes/raster_scripts.h"

namespace hash_cases {

namespace {

using S = SystemType;
using R = Region;
using D = DeviceKind;

}  // namespace

// Mode 4 runs on a Master System at both screen heights and on a Game Gear; the Graphics II script
// runs on a Master System and on an SG-1000. The port rows use with_devices, which presses port
// 1's button A in frames 100-140 and 300-310. Swapping the phaser and paddle between ports and
// regions leaves the sample hash alone and changes the screen and state hashes. No row here has a
// second screen or sound sources 1 or 2.
INSTANTIATE_TEST_SUITE_P(
    Video, UnitHashes,
    ::testing::Values(
        Case{"raster_mode4",
             [] { return raster::mode4_image(false); },
             on(S::Sms),
             {{0xf47c64a7bff65e5aull, kNone}, {0x50d88675d0cfb9c5ull, kNone, kNone}, 0xd39ba2ff935d48e7ull}},
        Case{"raster_mode4_tall_europe",
             [] { return raster::mode4_image(true); },
             on(S::Sms, R::Europe),
             {{0xe48b8faa8b2503f3ull, kNone}, {0x735f395346502305ull, kNone, kNone}, 0x35d56b2e60ba3f05ull}},
        Case{"raster_mode4_game_gear",
             [] { return raster::mode4_image(false); },
             on(S::GameGear),
             {{0xa4ef4b44c251d9aeull, kNone}, {0x50d88675d0cfb9c5ull, kNone, kNone}, 0x82451ce66ce86005ull}},
        Case{"raster_tms_on_sms",
             [] { return raster::tms_image(); },
             on(S::Sms),
             {{0x45793ce86030d26bull, kNone}, {0x50d88675d0cfb9c5ull, kNone, kNone}, 0x320bc46840837d7eull}},
        Case{"raster_tms_sg1000",
             [] { return raster::tms_image(); },
             on(S::Sg1000, R::Japan),
             {{0xf76a63cbe62d813bull, kNone}, {0x50d88675d0cfb9c5ull, kNone, kNone}, 0x86b27d42162aee76ull}},
        Case{"phaser_and_paddle_japan",
             fixture("hash_port_colours"),
             with_devices(D::Lightgun, D::Paddle, R::Japan),
             {{0x6f98fcf31987291aull, kNone}, {0x50d88675d0cfb9c5ull, kNone, kNone}, 0x987891c970c06150ull}},
        Case{"paddle_and_phaser_usa",
             fixture("hash_port_colours"),
             with_devices(D::Paddle, D::Lightgun, R::Usa),
             {{0xcfb413d3151ea87aull, kNone}, {0x50d88675d0cfb9c5ull, kNone, kNone}, 0x3a7b4b7c7df64c17ull}},
        Case{"joypads_port_colours",
             fixture("hash_port_colours"),
             with_devices(D::Joypad, D::Joypad, R::Usa),
             {{0x76b527603d5ded10ull, kNone}, {0x50d88675d0cfb9c5ull, kNone, kNone}, 0x138928222abe6f16ull}},
        Case{"sports_pads_japan",
             fixture("hash_port_colours"),
             with_devices(D::SportsPad, D::SportsPad, R::Japan),
             {{0x6c25b0686110aeb7ull, kNone}, {0x50d88675d0cfb9c5ull, kNone, kNone}, 0x2ff80f8fc4739a5bull}},
        Case{"sports_pad_europe",
             fixture("hash_port_colours"),
             with_devices(D::SportsPad, D::Joypad, R::Europe),
             {{0x55f122eb1ecfd797ull, kNone}, {0x735f395346502305ull, kNone, kNone}, 0x8552fdce9a55dce8ull}}),
    case_name);

}  // namespace hash_cases
