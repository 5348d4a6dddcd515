// The two controller ports of a console unit and what is plugged into them:
// joypad, light phaser, paddle, sports pad or (port 0 of a Master System) the
// Terebi Oekaki tablet. The I/O ports ask for one line at a time; the analog
// devices keep their positions and their own timing, the phasers' light
// sensors watch the beam dot by dot.
#pragma once

#include <cstdint>

#include "core/codes.h"

class System;
class Cpu;
class Serializer;

class Controllers {
 public:
  static constexpr int kFrameWidth = 284;

  explicit Controllers(System& unit) : unit_(unit) {}
  Controllers(const Controllers&) = delete;
  Controllers& operator=(const Controllers&) = delete;

  // Ports other than 0 and 1 are ignored. Devices survive power and loads.
  void set_device(unsigned port, int device);
  int device(unsigned port) const { return port < 2 ? devices_[port] : int(DeviceKind::None); }

  // The level of one controller line: 1 released or high, 0 pressed or low.
  int read(unsigned port, int input) const;

  void power();
  // The tablet's and both ports' positions and timing; the devices are not
  // part of a save state.
  void serialize(Serializer& s);
  // Once a frame before the unit runs: the analog axes' motion.
  void update();
  // Per dot while `per_dot` is set, before the CPU's position advances.
  void step_dot(Cpu& cpu) {
    if (phasers_) step_light_guns(cpu);
    step_sports_pad(0);
    step_sports_pad(1);
    step_paddles();
  }
  // Every write of the I/O-control port $3F.
  void io_control_changed(std::uint8_t old_value, std::uint8_t new_value);
  // Phaser crosshairs over a finished Master System picture of `rows` rows
  // of kFrameWidth pixels (6-bit colours); true when a pixel was written.
  bool draw_crosshairs(std::uint16_t* frame, unsigned rows) const;

  // The drawing tablet as the bus sees it at 0x8000, 0xA000 and 0x6000.
  std::uint8_t tablet_pen() const;
  std::uint8_t tablet_value() const { return tablet.select_x ? tablet.x : tablet.y; }
  void tablet_select(std::uint8_t value) { tablet.select_x = value & 1; }

  // Step needed: a phaser, paddle or sports pad sits on a Master System port.
  bool per_dot = false;

  struct Phaser {
    std::int32_t x, y;  // frame coordinates: 0-283 across, lines from the top border
    bool off_screen;
  };
  struct Tablet {
    std::uint8_t x, y;
    bool select_x;
  };
  struct Paddle {
    bool flip_flop;
    std::uint8_t position;
    std::int32_t counter;
  };
  struct SportsPad {
    std::int8_t x, y;
    std::uint8_t nibble;  // 0-4, the Japanese pad's self-clocked sequence
    std::uint16_t timer;
    bool phase;  // the export pad's selected axis: true y, false x
  };

  Phaser phasers[2] = {};
  Tablet tablet = {};
  Paddle paddles[2] = {};
  SportsPad sports_pads[2] = {};

 private:
  void attach();
  int frame_height() const;
  bool japanese() const;
  int button(unsigned port, int device, int input) const;
  int read_paddle(unsigned port, int input) const;
  int read_sports_pad_export(unsigned port, int input) const;
  int read_sports_pad_japanese(unsigned port, int input) const;
  void update_phaser(unsigned port, int height);
  void update_sports_pad(unsigned port);
  void step_light_guns(Cpu& cpu);
  void step_sports_pad(unsigned port) {
    SportsPad& pad = sports_pads[port];
    if (++pad.timer >= 190) {
      pad.timer = 0;
      pad.nibble = pad.nibble == 4 ? 0 : pad.nibble + 1;
    }
  }
  void step_paddles() {
    for (Paddle& paddle : paddles)
      if (++paddle.counter >= 150) {
        paddle.counter = 0;
        paddle.flip_flop = !paddle.flip_flop;
      }
  }

  System& unit_;
  int devices_[2] = {DeviceKind::None, DeviceKind::None};
  bool phasers_ = false;  // a phaser sits on a Master System port
};
