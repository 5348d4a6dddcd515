// Port decoding: which device answers a port number, by system.
#include "core/bus.h"
#include "core/system.h"

unsigned Bus::decode_port(std::uint8_t port) const {
  switch (unit_.system_type) {
    case SystemType::GameGear: return decode_port_gg(port);
    case SystemType::Sg1000: return decode_port_sg(port);
    default: return decode_port_sms(port);
  }
}

unsigned Bus::decode_port_sms(std::uint8_t port) const {
  if (unit_.fm && port >= 0xF0 && port <= 0xF2) return FmAddress + (port - 0xF0u);
  switch (port & 0xC1) {
    case 0x00: return MemoryControl;
    case 0x01: return IoControl;
    case 0x40: return VCounter;
    case 0x41: return HCounter;
    case 0x80: return VideoData;
    case 0x81: return VideoControl;
    case 0xC0: return (memory_control & MemoryControlBit::IoOff) ? NoDevice : PortA;
    default: return (memory_control & MemoryControlBit::IoOff) ? NoDevice : PortB;
  }
}

unsigned Bus::decode_port_gg(std::uint8_t port) const {
  const bool as_sms = unit_.runs_as_sms();
  if (!as_sms && port <= 0x06) return GgStart + port;
  if (port == 0xC0 || port == 0xDC) return PortA;
  if (port == 0xC1 || port == 0xDD) return PortB;
  switch (port & 0xC1) {
    case 0x00: return MemoryControl;
    case 0x01: return as_sms ? IoControl : NoDevice;
    case 0x40: return VCounter;
    case 0x41: return HCounter;
    case 0x80: return VideoData;
    case 0x81: return VideoControl;
    default: return NoDevice;
  }
}

// The SG-1000 picks a chip by address lines 7 and 6 alone, and within the
// video chip's and the pads' ranges a register by line 0: each chip answers
// every port of its range. The sound chip takes both halves of its range;
// their reads keep the counters the Master System answers there.
unsigned Bus::decode_port_sg(std::uint8_t port) const {
  constexpr std::uint8_t chip_lines = 0xC0;
  const bool line0 = port & 0x01;
  switch (port & chip_lines) {
    case 0x40: return line0 ? HCounter : VCounter;
    case 0x80: return line0 ? VideoControl : VideoData;
    case 0xC0: return line0 ? PortB : PortA;
    default: return NoDevice;
  }
}
