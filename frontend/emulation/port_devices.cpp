/*
 * Filters the input manager's devices down to those on one port, keeping their order, kind and
 * display name.
 */
#include "frontend/emulation/port_devices.h"

#include "frontend/emulation/input_manager.h"

std::vector<PortDevice> port_device_list(const InputManager& manager, unsigned port) {
  std::vector<PortDevice> list;
  for (const InputManager::Device* d : manager.devices())
    if (d->port() == port) list.push_back({d->kind(), d->name()});
  return list;
}
