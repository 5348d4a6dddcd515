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

unsigned Bus::decode_port_sg(std::uint8_t port) const {
  switch (port) {
    case 0x7E: return VCounter;
    case 0x7F: return HCounter;
    case 0xBE: return VideoData;
    case 0xBF: return VideoControl;
    case 0xC0:
    case 0xDC: return PortA;
    case 0xC1:
    case 0xDD: return PortB;
    default: return NoDevice;
  }
}
