/*
 * Builds the five fixed devices and answers questions about them by device and object id. Each
 * poll flips between two state buffers, so a poll can be compared with the one before it; that
 * comparison is how a capture finds the input that moved. update_values turns the current buffer
 * into each object's reading through its binding, and input_state answers the core from those
 * readings for whatever attach put in each port, so poll and update_values must run before the
 * core asks. A capture begins with start_capture, runs inside later polls, and ends by binding its
 * target or by end_capture.
 */
#include "corelib/input_map.h"

#include <algorithm>

#include "core/codes.h"

namespace {

// Beyond 0x6FFF either way: a deliberate push, not a resting stick's drift.
constexpr int kAxisCaptureThreshold = 0x7000;
// Longest texts of an entry: a controller's product name and a key name.
constexpr std::size_t kMaxKindText = 259;
constexpr std::size_t kMaxInputText = 99;

using Object = InputMap::Object;
using Device = InputMap::Device;

constexpr Object digital(std::uint32_t id, const char* name) { return Object{id, InputMap::Digital, name}; }
constexpr Object analog(std::uint32_t id, const char* name) { return Object{id, InputMap::Analog, name}; }

// Object ids run 0 to 9 across the kinds (joypad 0-5, lightgun 6-8, pause 9), matching
// object_for_input; the two joypads share object ids and differ only by device id.
Device joypad(std::uint32_t id, std::uint32_t port) {
  return Device{id,
                port,
                "Joypad",
                DeviceKind::Joypad,
                6,
                {digital(0, "Up"), digital(1, "Down"), digital(2, "Left"), digital(3, "Right"), digital(4, "A"),
                 digital(5, "B")}};
}

Device lightgun(std::uint32_t id, std::uint32_t port) {
  return Device{
      id, port, "Lightgun", DeviceKind::Lightgun, 3, {analog(6, "X-Axis"), analog(7, "Y-Axis"), digital(8, "Trigger")}};
}

// Port 0 never matches attach's port 1 or 2, so pause is never attached; input_state reaches it
// only through port 2.
Device pause_button() { return Device{5, 0, "Pause", DeviceKind::Pause, 1, {digital(9, "Pause")}}; }

// The object that answers one of the core's InputId questions; -1 for none.
int object_for_input(int input) {
  switch (input) {
    case InputId::Up: return 0;
    case InputId::Down: return 1;
    case InputId::Left: return 2;
    case InputId::Right: return 3;
    case InputId::A: return 4;
    case InputId::B: return 5;
    case InputId::XAxis: return 6;
    case InputId::YAxis: return 7;
    case InputId::Trigger: return 8;
    case InputId::Pause: return 9;
    default: return -1;
  }
}

}  // namespace

Object* Device::object(int id) {
  for (unsigned i = 0; i < count; ++i)
    if (objects[i].id == static_cast<std::uint32_t>(id)) return &objects[i];
  return nullptr;
}

// device() finds id n at index n - 1, so the ids must run 1 to 5 in this order, with pause last,
// where input_state looks for it.
InputMap::InputMap(DrvInput& input)
    : input_(input), devices_{joypad(1, 1), joypad(2, 2), lightgun(3, 1), lightgun(4, 2), pause_button()} {}

Device* InputMap::device(int id) {
  return id >= 1 && id <= static_cast<int>(kDevices) ? &devices_[static_cast<unsigned>(id - 1)] : nullptr;
}

Object* InputMap::object(int device_id, int object_id) {
  Device* d = device(device_id);
  return d ? d->object(object_id) : nullptr;
}

bool InputMap::fits(const Object& object, int code) {
  return input_code_in_range(code) && is_axis_kind(input_code_kind(code)) == (object.kind == Analog);
}

bool InputMap::poll() {
  // Flipping first makes the fresh reading current and leaves the previous one in the other buffer
  // for capture_step.
  current_ ^= 1;
  input_.poll(states_[current_].data());
  return capturing_ && capture_step();
}

// The first code that moved between the last two polls the way the target
// can use: a press for a button, a full push of a controller axis for an
// axis. Mouse axes are left out: the library never takes the mouse, so a
// binding on one would never move.
bool InputMap::capture_step() {
  const auto& now = states_[current_];
  const auto& before = states_[current_ ^ 1];
  for (int code = 0; code < HostInput::Count; ++code) {
    const int value = now[static_cast<unsigned>(code)];
    if (value == before[static_cast<unsigned>(code)]) continue;
    const int kind = input_code_kind(code);
    // Example: an analog target skips a stick that moved to 0x5000 and takes one at -0x7000; a
    // digital target takes any key or button whose value changed to nonzero.
    const bool pass = target_->kind == Analog ? kind == CodeKind::ControllerAxis &&
                                                    (value >= kAxisCaptureThreshold || value <= -kAxisCaptureThreshold)
                                              : !is_axis_kind(kind) && value != 0;
    if (!pass) continue;
    target_->code = static_cast<std::uint32_t>(code);
    capturing_ = false;
    for (auto& state : states_) state.fill(0);
    return true;
  }
  return false;
}

void InputMap::update_values() {
  const auto& now = states_[current_];
  // Mouse axes are read as moving only while the driver holds the mouse; the same flag goes to
  // every object's binding_reading.
  const bool mouse_moves = input_.mouse_captured();
  for (Device& d : devices_)
    for (unsigned i = 0; i < d.count; ++i)
      d.objects[i].value = binding_reading(now.data(), static_cast<int>(d.objects[i].code), mouse_moves);
}

void InputMap::start_capture(int device_id, int object_id) {
  Object* o = object(device_id, object_id);
  if (capturing_ || !o) return;
  poll();  // the baseline the next poll is compared with
  // capturing_ is set only after the baseline poll, so that poll cannot run capture_step itself.
  capturing_ = true;
  target_ = o;
}

std::string InputMap::input_text(int code) {
  // Codes below MouseX are keyboard keys named by the driver and cut to 99 characters; every other
  // code is named by input_element_name.
  if (code < HostInput::MouseX) return input_.key_name(static_cast<InputCode>(code)).substr(0, kMaxInputText);
  return input_element_name(code);
}

std::string InputMap::entry_text(Object& o) {
  const int code = static_cast<int>(o.code);
  // A binding that is out of range or of the wrong kind is cleared here, so showing an entry can
  // unbind it.
  if (code == 0 || !fits(o, code)) {
    o.code = 0;
    return std::string(o.name) + "|<none>|<none>";
  }
  std::string kind;
  if (code < HostInput::MouseX)
    kind = "Keyboard";
  else if (code < HostInput::Controllers)
    kind = "Mouse";
  else
    kind = input_.joystick_name(unsigned(code - HostInput::Controllers) / HostInput::ControllerCodes)
               .substr(0, kMaxKindText);
  std::string text = std::string(o.name) + "|" + kind + "|" + input_text(code);
  // At most 367 characters, leaving room for the zero that the caller writes.
  text.resize(std::min<std::size_t>(text.size(), kEntryCapacity - 1));
  return text;
}

std::int16_t InputMap::input_state(int port, int device_kind, int input) const {
  const Device* d = nullptr;
  // Port 2 answers only a pause question; any port answers 0 when its device is not the kind asked
  // for, such as a joypad question on a port holding a lightgun.
  if (port == 0 || port == 1)
    d = ports_[static_cast<unsigned>(port)];
  else if (port == 2 && device_kind == DeviceKind::Pause)
    d = &devices_[kDevices - 1];
  if (!d || d->core_kind != device_kind) return 0;
  // An input the device lacks, such as Trigger on a joypad, or an unknown one (-1), matches no
  // object and reads 0.
  const int id = object_for_input(input);
  for (unsigned i = 0; i < d->count; ++i)
    if (static_cast<int>(d->objects[i].id) == id) return d->objects[i].value;
  return 0;
}

int InputMap::attach(int port, int device_id) {
  Device*& slot = ports_[static_cast<unsigned>(port - 1)];
  // The slot is emptied first, so a rejected device also detaches whatever was there before.
  slot = nullptr;
  Device* d = device(device_id);
  if (d && d->port == static_cast<std::uint32_t>(port)) slot = d;
  return slot ? slot->core_kind : DeviceKind::None;
}
