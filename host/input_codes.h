// The host input codes: one number for every key, mouse axis and button and
// controller element, stored by every input binding. One reading of all the
// host's devices is an array of kInputCodeCount values indexed by code.
#pragma once

#include <cstdint>

using InputCode = std::uint16_t;

struct HostInput {
  enum : int {
    None = 0,      // never bound; always reads 0
    Keys = 1,      // 1-255: keyboard scan codes, extended keys 128 and up
    MouseX = 256,  // relative movement since the previous poll
    MouseY = 257,
    MouseWheel = 258,    // whole notches
    MouseButtons = 259,  // 259-266: buttons 1-8
    Controllers = 267,   // controller n owns the 118 codes from 267 + 118 n
    ControllerCodes = 118,
    MaxControllers = 16,
    Count = 267 + 118 * 16,  // 2,155
  };
};

// Elements of one controller, from its first code.
struct ControllerInput {
  enum : int {
    Hats = 0,      // hat h (0-3) at 4 h: up, right, down, left; hat 0 carries the main stick too
    Axes = 16,     // X, Y, Z, X rotation, Y rotation, Z rotation, centred on 0
    Buttons = 22,  // buttons 1-96
    MaxButtons = 96,
  };
};

constexpr int controller_code(int controller, int element) {
  return HostInput::Controllers + HostInput::ControllerCodes * controller + element;
}
