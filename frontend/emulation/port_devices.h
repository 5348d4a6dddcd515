// The emulated devices that can be plugged into a controller port, as the
// input page's port selectors offer them.
#pragma once

#include <string>
#include <vector>

class InputManager;

struct PortDevice {
  int kind;          // a DeviceKind code
  std::string name;  // the device's display name
};

class PortDeviceSource {
 public:
  // Every device of the input manager on `port` (0 or 1), in the manager's
  // order; empty for a port no device uses.
  virtual std::vector<PortDevice> port_device_list(unsigned port) = 0;

 protected:
  ~PortDeviceSource() = default;
};

// The list itself, for the emulation host's `port_device_list` to answer with.
std::vector<PortDevice> port_device_list(const InputManager& manager, unsigned port);
