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

INSTANTIATE_TEST_SUITE_P(Video, UnitHashes, ::testing::Values(
    Case{"raster_mode4", [] { return raster::mode4_image(false); }, on(S::Sms),
         {{0xf47c64a7bff65e5aull, kNone}, {0x50d88675d0cfb9c5ull, kNone, kNone}, 0x3f1dfa4b93f19843ull}},
    Case{"raster_mode4_tall_europe", [] { return raster::mode4_image(true); }, on(S::Sms, R::Europe),
         {{0xe48b8faa8b2503f3ull, kNone}, {0x735f395346502305ull, kNone, kNone}, 0x9f8a66bb8361360bull}},
    Case{"raster_mode4_game_gear", [] { return raster::mode4_image(false); }, on(S::GameGear),
         {{0xa4ef4b44c251d9aeull, kNone}, {0x50d88675d0cfb9c5ull, kNone, kNone}, 0xf372bc45f1267054ull}},
    Case{"raster_tms_on_sms", [] { return raster::tms_image(); }, on(S::Sms),
         {{0x45793ce86030d26bull, kNone}, {0x50d88675d0cfb9c5ull, kNone, kNone}, 0x8252fe16d9bad67eull}},
    Case{"raster_tms_sg1000", [] { return raster::tms_image(); }, on(S::Sg1000, R::Japan),
         {{0xf76a63cbe62d813bull, kNone}, {0x50d88675d0cfb9c5ull, kNone, kNone}, 0xe3c5e98ca2942844ull}},
    Case{"phaser_and_paddle_japan", fixture("hash_port_colours"), with_devices(D::Lightgun, D::Paddle, R::Japan),
         {{0x4407f0a19527227ull, kNone}, {0x50d88675d0cfb9c5ull, kNone, kNone}, 0x1bb992c8c375e25eull}},
    Case{"paddle_and_phaser_usa", fixture("hash_port_colours"), with_devices(D::Paddle, D::Lightgun, R::Usa),
         {{0x498de0f60cb1b7f0ull, kNone}, {0x50d88675d0cfb9c5ull, kNone, kNone}, 0xcbde76d4ff64277full}},
    Case{"joypads_port_colours", fixture("hash_port_colours"), with_devices(D::Joypad, D::Joypad, R::Usa),
         {{0xa73bf928cc73d3afull, kNone}, {0x50d88675d0cfb9c5ull, kNone, kNone}, 0xef35354da7e32b38ull}},
    Case{"sports_pads_japan", fixture("hash_port_colours"), with_devices(D::SportsPad, D::SportsPad, R::Japan),
         {{0xed7bfd050a780388ull, kNone}, {0x50d88675d0cfb9c5ull, kNone, kNone}, 0x14888a4109926842ull}},
    Case{"sports_pad_europe", fixture("hash_port_colours"), with_devices(D::SportsPad, D::Joypad, R::Europe),
         {{0xc2351e56a8e3cda5ull, kNone}, {0x735f395346502305ull, kNone, kNone}, 0xc5843f9d9f453c15ull}}), case_name);

}  // namespace hash_cases
