// The analog devices' positions, moved once a frame by the host's relative
// axis motion, and the light phasers' beam test and crosshairs.
#include <algorithm>

#include "core/controllers.h"
#include "core/system.h"

namespace {

// The export sports pad's reading relaxes towards rest: fast while far from
// it, then by one.
int decay(int value, int motion) {
  // Half the motion is added and the result is held to ±50. Beyond 14 it falls by 6, else by 1:
  // value 20 with motion 10 gives w = 25 and then 19.
  const int w = std::clamp(value + motion / 2, -50, 50);
  if (w > 0) return w - 1 > 14 ? w - 6 : w - 1;
  if (w < 0) return w + 1 < -14 ? w + 6 : w + 1;
  return 0;
}

constexpr int kPhaserColour[2] = {50, 40};  // 6-bit colours of ports 0 and 1
constexpr int kCrosshairSize = 15;
constexpr int kCrosshairCentre = 7;

}  // namespace

void Controllers::update() {
  const int height = frame_height();
  _Interface& host = unit_.host();
  for (unsigned port = 0; port < 2; ++port) {
    const int device = devices_[port];
    const auto axis = [&](int input) { return int(host.input_state(int(port), device, input)); };
    switch (device) {
      case DeviceKind::Lightgun: update_phaser(port, height); break;
      case DeviceKind::Paddle:
        // The host's X motion moves the position, which is held to 0-255.
        paddles[port].position = std::uint8_t(std::clamp(paddles[port].position + axis(InputId::XAxis), 0, 255));
        break;
      case DeviceKind::SportsPad: update_sports_pad(port); break;
      case DeviceKind::TerebiOekaki:
        if (port != 0) break;  // the tablet answers on port 0 only
        // The tablet's x stays within 0-252, and its y stays within the frame height, capped at
        // 255.
        tablet.x = std::uint8_t(std::clamp(tablet.x + axis(InputId::XAxis), 0, 252));
        tablet.y = std::uint8_t(std::clamp(tablet.y + axis(InputId::YAxis), 0, std::min(height, 255)));
        break;
      default: break;
    }
  }
}

void Controllers::update_phaser(unsigned port, int height) {
  _Interface& host = unit_.host();
  Phaser& phaser = phasers[port];
  // x may lie up to 16 dots past either side, so it can aim off the picture.
  const int x = std::clamp(phaser.x + host.input_state(int(port), DeviceKind::Lightgun, InputId::XAxis), -16, 300);
  const int y = phaser.y + host.input_state(int(port), DeviceKind::Lightgun, InputId::YAxis);
  // Above height + 16 the y is clamped, but x is still updated. Above the top, x keeps its old
  // value: y = -3 is stored and marks the phaser off screen.
  if (y > height + 16) {
    phaser.y = height + 16;
  } else if (y < -16) {
    phaser.y = -16;
    phaser.off_screen = true;
    return;
  } else {
    phaser.y = y;
    if (y < 0) {
      phaser.off_screen = true;
      return;
    }
  }
  phaser.x = x;
  // Only aims inside the 284-dot width and above the frame's last line can be sighted.
  phaser.off_screen = phaser.y >= height || x < 0 || x >= kFrameWidth;
}

void Controllers::update_sports_pad(unsigned port) {
  _Interface& host = unit_.host();
  SportsPad& pad = sports_pads[port];
  const int dx = host.input_state(int(port), DeviceKind::SportsPad, InputId::XAxis);
  const int dy = host.input_state(int(port), DeviceKind::SportsPad, InputId::YAxis);
  if (japanese()) {
    // The Japanese pad keeps a raw count that wraps at 8 bits, so 120 + 10 becomes -126.
    pad.x = std::int8_t(std::uint8_t(pad.x + dx));
    pad.y = std::int8_t(std::uint8_t(pad.y + dy));
  } else {
    // The export pad's reading moves against the host's motion and relaxes towards rest once a
    // frame.
    pad.x = std::int8_t(decay(pad.x, -dx));
    pad.y = std::int8_t(decay(pad.y, -dy));
  }
}

// The phaser sees the beam five dots wide and eleven lines high, 24 dots to
// the right of its aim; each sighting pulls TH low and latches the H counter.
void Controllers::step_light_guns(Cpu& cpu) {
  const int dot = cpu.h_position / 2;
  // At dot 316 of each line, both TH lines are released until a sighting pulls them low again.
  if (dot == 316) {
    cpu.set_th_input(0, true);
    cpu.set_th_input(1, true);
  }
  const int line = cpu.visible_lines;
  for (unsigned port = 0; port < 2; ++port) {
    const Phaser& phaser = phasers[port];
    if (devices_[port] != DeviceKind::Lightgun || phaser.off_screen) continue;
    if (dot >= phaser.x + 24 && dot <= phaser.x + 28 && line >= phaser.y - 5 && line <= phaser.y + 5)
      cpu.set_th_input(port, false);
  }
}

bool Controllers::draw_crosshairs(std::uint16_t* frame, unsigned rows) const {
  // Only a Master System picture gets crosshairs.
  if (unit_.system_type != SystemType::Sms) return false;
  bool drawn = false;
  for (unsigned port = 0; port < 2; ++port) {
    if (devices_[port] != DeviceKind::Lightgun) continue;
    const Phaser& phaser = phasers[port];
    for (int r = 0; r < kCrosshairSize; ++r) {
      const int line = phaser.y - kCrosshairCentre + r;
      if (line <= 0 || line >= int(rows)) continue;
      for (int c = 0; c < kCrosshairSize; ++c) {
        const int column = phaser.x - kCrosshairCentre + c;
        if (column < 0 || column >= kFrameWidth) continue;
        const bool centre_row = r == kCrosshairCentre, centre_column = c == kCrosshairCentre;
        std::uint16_t& pixel = frame[line * kFrameWidth + column];
        // The aimed pixel itself is left as drawn. Its row and column take the port's colour, and
        // the rows and columns beside them take the black outline.
        if (centre_row && centre_column) continue;
        if (centre_row || centre_column)
          pixel = std::uint16_t(kPhaserColour[port]);
        else if (r == 6 || r == 8 || c == 6 || c == 8)
          pixel = 0;  // black outline
        else
          continue;
        drawn = true;
      }
    }
  }
  return drawn;
}
