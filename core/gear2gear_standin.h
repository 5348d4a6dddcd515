// Stand-in for the Gear-to-Gear link port until the link is joined to the
// unit: no cable, every pin reads high.
#pragma once

#include <cstdint>

class Gear2Gear {
 public:
  int pin(int n) const { return (data >> n) & 1; }

  std::uint8_t data = 0xFF;
};
