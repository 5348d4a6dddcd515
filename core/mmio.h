// An I/O-port device of the bus's port decoder. One object may serve several
// device indices; it is told which one it is called for.
#pragma once

#include <cstdint>

class Mmio {
 public:
  virtual std::uint8_t read(unsigned device) = 0;
  virtual void write(unsigned device, std::uint8_t value) = 0;

 protected:
  ~Mmio() = default;
};
