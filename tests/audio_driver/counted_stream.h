// A stream whose every frame is told apart from the others, never silent:
// frame n (from 1) is packed so that the device plays the 32-bit value n.
#pragma once

#include <cstdint>

struct Counter {
  std::uint32_t n = 0;
  std::uint32_t next() {
    ++n;
    return (n & 0xFFFF) << 16 | n >> 16;
  }
};
