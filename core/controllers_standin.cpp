#include "core/controllers_standin.h"

#include "core/interface.h"

int Controllers::read(_Interface& host, unsigned port, int input) const {
  if (port > 1 || devices[port] != DeviceKind::Joypad) return 1;
  return (host.input_state(static_cast<int>(port), DeviceKind::Joypad, input) & 1) ? 0 : 1;
}
