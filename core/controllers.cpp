/*
 * Answers the I/O ports' reads of single controller lines from the device set on each port, the
 * host's input state and the analog devices' kept positions. set_device and power both run attach,
 * which turns on the per-dot stepping, the phaser beam test and the tablet's bus hooks only on a
 * Master System. read then picks a reader by device kind, and io_control_changed flips the export
 * sports pads' axis as the program writes port $3F. Each line reads 1 when released or high and 0
 * when pressed or low.
 */
#include "core/controllers.h"

#include "core/system.h"

namespace {
bool analog(int device) {
  return device == DeviceKind::Lightgun || device == DeviceKind::Paddle || device == DeviceKind::SportsPad;
}
}  // namespace

void Controllers::set_device(unsigned port, int device) {
  if (port > 1) return;
  devices_[port] = device;
  attach();
}

// Only a Master System has ports these devices work on: elsewhere every
// device reads as a joypad, so neither the beam test nor the tablet's memory
// hooks may act there (they would change what the cartridge reads).
void Controllers::attach() {
  const bool sms = unit_.system_type == SystemType::Sms;
  phasers_ = sms && (devices_[0] == DeviceKind::Lightgun || devices_[1] == DeviceKind::Lightgun);
  per_dot = sms && (analog(devices_[0]) || analog(devices_[1]));
  unit_.cpu.refresh_event_horizon();
  unit_.bus.set_tablet_active(sms && devices_[0] == DeviceKind::TerebiOekaki);
}

int Controllers::frame_height() const {
  const Vdp& vdp = unit_.vdp;
  return vdp.top_border + vdp.height + vdp.bottom_border;
}

bool Controllers::japanese() const { return unit_.region == Region::Japan; }

void Controllers::power() {
  const int middle = (frame_height() / 2) & 0x1FF;
  for (Phaser& phaser : phasers) phaser = {142, middle, false};
  tablet = {142, std::uint8_t(middle), true};
  paddles[0] = {false, 128, 0};
  // Port 1's counter starts 30 steps ahead, so the two paddle flip-flops, which step_paddles
  // toggles every 150 dots, never switch together.
  paddles[1] = {false, 128, 30};
  for (SportsPad& pad : sports_pads) pad = {0, 0, 0, 0, true};
  attach();  // the system type may have changed with the cartridge
}

int Controllers::button(unsigned port, int device, int input) const {
  // The host sets bit 0 for a pressed input. Here it is inverted to the active-low level.
  return (unit_.host().input_state(int(port), device, input) & 1) ? 0 : 1;
}

int Controllers::read(unsigned port, int input) const {
  // An unknown port, or a port with no device, reads as released.
  if (port > 1 || devices_[port] == DeviceKind::None) return 1;
  if (unit_.system_type != SystemType::Sms) return button(port, DeviceKind::Joypad, input);
  switch (devices_[port]) {
    case DeviceKind::Joypad: return button(port, DeviceKind::Joypad, input);
    // Every line of a phaser port reads the trigger.
    case DeviceKind::Lightgun: return button(port, DeviceKind::Lightgun, InputId::Trigger);
    case DeviceKind::Paddle: return read_paddle(port, input);
    case DeviceKind::SportsPad:
      return japanese() ? read_sports_pad_japanese(port, input) : read_sports_pad_export(port, input);
    default: return 1;
  }
}

int Controllers::read_paddle(unsigned port, int input) const {
  // Nibble select: the paddle's own flip-flop on a Japanese console, TH-A elsewhere.
  const int select = japanese() ? paddles[port].flip_flop : (unit_.cpu.port_b >> 6) & 1;
  if (input <= InputId::Right) return (paddles[port].position >> (input + 4 * select)) & 1;
  if (input == InputId::A) return button(port, DeviceKind::Paddle, InputId::A);
  if (input == InputId::B) return select;
  return 1;
}

int Controllers::read_sports_pad_export(unsigned port, int input) const {
  if (input == InputId::A || input == InputId::B) return button(port, DeviceKind::SportsPad, input);
  if (input > InputId::Right) return 1;
  const Cpu& cpu = unit_.cpu;
  const SportsPad& pad = sports_pads[port];
  const std::uint8_t axis = std::uint8_t(pad.phase ? pad.y : pad.x);
  // An io_control of 0x0D or 0x2D selects the high or low nibble for port 0, and 0x07 or 0x87 for
  // port 1. Any other value reads the raw port lines, which for port 1 are port_b shifted up by 2
  // joined with port_a's top two bits.
  const std::uint8_t high = port == 0 ? 0x0D : 0x07;
  const std::uint8_t low = port == 0 ? 0x2D : 0x87;
  unsigned d;
  if (cpu.io_control == high)
    d = axis >> 4;
  else if (cpu.io_control == low)
    d = axis & 0x0F;
  else
    d = port == 0 ? cpu.port_a : unsigned(cpu.port_b << 2 | cpu.port_a >> 6);
  return (d >> input) & 1;
}

int Controllers::read_sports_pad_japanese(unsigned port, int input) const {
  const SportsPad& pad = sports_pads[port];
  // TH and the lines above B all read as TR.
  if (input > InputId::B) input = InputId::B;               // the higher lines read TR
  if (input == InputId::A) return pad.nibble & 1 ? 0 : 1;   // TL
  if (input == InputId::B) return pad.nibble == 0 ? 1 : 0;  // TR
  unsigned lines;
  // The pad's nibble steps through 0 (buttons), then x's high and low halves, then y's. TL is low
  // on odd steps and TR is low on every step but 0.
  switch (pad.nibble) {
    case 0:
      lines = unsigned(button(port, DeviceKind::SportsPad, InputId::A) | button(port, DeviceKind::SportsPad, InputId::B)
                                                                             << 1);
      break;
    case 1: lines = std::uint8_t(pad.x) >> 4; break;
    case 2: lines = std::uint8_t(pad.x) & 0x0F; break;
    case 3: lines = std::uint8_t(pad.y) >> 4; break;
    default: lines = std::uint8_t(pad.y) & 0x0F; break;
  }
  return (lines >> input) & 1;
}

void Controllers::io_control_changed(std::uint8_t old_value, std::uint8_t new_value) {
  // A change in the low nibble resets both pads to y before the flip. Writing 0x0D after 0xFF
  // leaves port 0 on x, while writing 0x0D after 0x2D just flips port 0's current axis.
  if ((old_value ^ new_value) & 0x0F) sports_pads[0].phase = sports_pads[1].phase = true;
  if (new_value == 0x0D)
    sports_pads[0].phase = !sports_pads[0].phase;
  else if (new_value == 0x07)
    sports_pads[1].phase = !sports_pads[1].phase;
}

std::uint8_t Controllers::tablet_pen() const {
  return std::uint8_t(button(0, DeviceKind::TerebiOekaki, InputId::Trigger));  // 0 while the pen touches
}
