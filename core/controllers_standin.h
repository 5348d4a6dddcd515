// Stand-in for the controller ports until the peripherals are joined to the
// unit: a joypad answers from the host's input state, any other device reads
// released. It keeps the interface the CPU and the bus call.
#pragma once

#include <cstdint>

#include "core/codes.h"

class _Interface;
class Cpu;

class Controllers {
 public:
  void set_device(unsigned port, int device) {
    if (port < 2) devices[port] = device;
  }
  void power() {}
  void update() {}
  void io_control_changed(std::uint8_t, std::uint8_t) {}
  void step_dot(Cpu&) {}

  // 1 released, 0 pressed.
  int read(_Interface& host, unsigned port, int input) const;

  int devices[2] = {DeviceKind::None, DeviceKind::None};
  // A light phaser, paddle or sports pad needs work at every dot.
  bool per_dot = false;
};
