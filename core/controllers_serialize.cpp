#include <algorithm>

#include "core/controllers.h"
#include "core/z80/serializer.h"

void Controllers::serialize(Serializer& s) {
  s.ubyte(tablet.x);
  s.ubyte(tablet.y);
  s.boolean(tablet.select_x);
  for (unsigned port = 0; port < 2; ++port) {
    Phaser& phaser = phasers[port];
    Paddle& paddle = paddles[port];
    SportsPad& pad = sports_pads[port];
    s.int32(phaser.x);
    s.int32(phaser.y);
    s.boolean(phaser.off_screen);
    s.boolean(paddle.flip_flop);
    s.ubyte(paddle.position);
    s.int32(paddle.counter);
    s.byte(pad.x);
    s.byte(pad.y);
    s.ubyte(pad.nibble);
    s.int16(pad.timer);
    s.boolean(pad.phase);
    if (s.mode() != Serializer::Load) continue;
    // Within the range the host's motion keeps them in, so that the beam test
    // and the crosshairs never add to a position far outside the frame.
    phaser.x = std::clamp(phaser.x, -16, 300);
    phaser.y = std::clamp(phaser.y, -16, 256 + 16);
    paddle.counter = std::clamp(paddle.counter, 0, 150);
    if (pad.nibble > 4) pad.nibble = 0;
    if (pad.timer > 190) pad.timer = 0;
  }
}
