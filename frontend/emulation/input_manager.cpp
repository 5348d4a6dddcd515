/*
 * Builds each device's bindings, each tied to its own input-code setting, and answers the core
 * from the latest reading. poll() alternates between two reading buffers, so capture_step() can
 * compare a new reading with the one before it. update_values() copies each binding's reading into
 * its value_, which input_state() returns until the next update. A capture starts with a reference
 * poll, and ends by storing the first changed code that suits the target into the target's
 * setting.
 */
#include "frontend/emulation/input_manager.h"

#include "core/codes.h"
#include "frontend/emulation/input_host.h"
#include "frontend/settings/settings.h"

#include <cstdlib>

namespace {

// A capture takes a mouse axis moved at least this far since the previous
// poll, and a controller axis pushed at least this far from its centre, so
// that a trembling hand or a worn stick does not bind itself.
constexpr int kMouseCaptureMotion = 8;
// Compared with the absolute value of a 16-bit reading, whose largest value is 32767, so a stick
// must travel about seven eighths of the way.
constexpr int kAxisCaptureDeflection = 0x7000;
// The console's own pause button sits on no controller port.
constexpr unsigned kConsolePort = 2;

// Short names for the add() calls of the device constructors below.
constexpr auto Digital = InputManager::BindingKind::Digital;
constexpr auto Analog = InputManager::BindingKind::Analog;

// Each controller owns ControllerCodes consecutive codes starting at HostInput::Controllers, so
// integer division gives its index: Controllers + 2 * ControllerCodes + 3 gives 2.
int controller_of(int code) { return (code - HostInput::Controllers) / HostInput::ControllerCodes; }

// Ports count from 0 here but from 1 in setting names: ("joypad", 0) gives "sms_joypad_1_".
std::string port_prefix(const char* device, unsigned port) {
  return std::string("sms_") + device + "_" + std::to_string(port + 1) + "_";
}

}  // namespace

// ---- classes of codes

int InputManager::code_kind(int code) { return input_code_kind(code); }

// Every kind that is_axis_kind rejects counts as digital.
bool InputManager::is_digital(int code) { return !is_axis_kind(code_kind(code)); }

// A stored mouse axis code for a joypad's Up gives 0, so the binding acts as unbound while its
// setting keeps the stored value.
int InputManager::usable_code(int code, BindingKind kind) {
  if (!input_code_in_range(code)) return 0;
  const bool digital = is_digital(code);
  return digital == (kind == BindingKind::Digital) ? code : 0;
}

// ---- bindings

InputManager::Binding::Binding(InputManager& owner, int id, BindingKind kind, std::string name, Setting* setting)
    : owner_(&owner), id_(id), kind_(kind), name_(std::move(name)), setting_(setting) {}

// The setting is read on each call, so a changed setting takes effect at the next update_values()
// without rebuilding anything.
int InputManager::Binding::code() const { return usable_code(setting_->value, kind_); }

void InputManager::Binding::update(const std::int16_t* state) {
  const int c = code();
  // Mouse motion steers a device only while the mouse belongs to the program.
  value_ = binding_reading(state, c, code_kind(c) == CodeKind::MouseAxis && owner_->host_.mouse_captured());
}

std::string InputManager::Binding::text() const {
  const int c = code();
  if (c == 0) return name_ + "|<none>|<none>";
  if (c < HostInput::MouseX) return name_ + "|Keyboard|" + owner_->host_.key_name(InputCode(c));
  if (c < HostInput::Controllers) return name_ + "|Mouse|" + input_element_name(c);
  return name_ + "|" + owner_->host_.joystick_name(unsigned(controller_of(c))) + "|" + input_element_name(c);
}

// ---- devices

InputManager::Device::Device(InputManager& owner, int kind, unsigned port, std::string name)
    : owner_(&owner), kind_(kind), port_(port), name_(std::move(name)) {
  // Room for more bindings than any device adds (seven at most), so emplace_back never
  // reallocates, and Binding pointers handed out by bindings() or held as the capture target stay
  // valid.
  bindings_.reserve(10);
}

// The setting key is prefix plus control: "sms_joypad_1_" and "up" give "sms_joypad_1_up".
void InputManager::Device::add(int id, BindingKind kind, const char* name, const std::string& prefix,
                               const char* control) {
  bindings_.emplace_back(*owner_, id, kind, name, Settings::find(QString::fromStdString(prefix + control)));
}

// Pointers into bindings_, valid for as long as the device lives.
std::vector<InputManager::Binding*> InputManager::Device::bindings() {
  std::vector<Binding*> list;
  for (Binding& b : bindings_) list.push_back(&b);
  return list;
}

// The first binding with that id, or nullptr when the device has no such control, as for a Paddle
// asked for YAxis.
const InputManager::Binding* InputManager::Device::find_binding(int id) const {
  for (const Binding& b : bindings_)
    if (b.id_ == id) return &b;
  return nullptr;
}

void InputManager::Device::update_values(const std::int16_t* state) {
  for (Binding& b : bindings_) b.update(state);
}

InputManager::Joypad::Joypad(InputManager& owner, unsigned port) : Device(owner, DeviceKind::Joypad, port, "Joypad") {
  const std::string p = port_prefix("joypad", port);
  add(InputId::Up, Digital, "Up", p, "up");
  add(InputId::Down, Digital, "Down", p, "down");
  add(InputId::Left, Digital, "Left", p, "left");
  add(InputId::Right, Digital, "Right", p, "right");
  add(InputId::A, Digital, "A", p, "a");
  add(InputId::B, Digital, "B", p, "b");
  add(InputId::Start, Digital, "Start", p, "start");
}

InputManager::Lightgun::Lightgun(InputManager& owner, unsigned port)
    : Device(owner, DeviceKind::Lightgun, port, "Lightgun") {
  const std::string p = port_prefix("lightgun", port);
  add(InputId::XAxis, Analog, "X-Axis", p, "x");
  add(InputId::YAxis, Analog, "Y-Axis", p, "y");
  add(InputId::Trigger, Digital, "Trigger", p, "trigger");
}

InputManager::Paddle::Paddle(InputManager& owner, unsigned port) : Device(owner, DeviceKind::Paddle, port, "Paddle") {
  const std::string p = port_prefix("paddle", port);
  add(InputId::XAxis, Analog, "X-Axis", p, "x");
  add(InputId::A, Digital, "A", p, "a");
}

InputManager::SportsPad::SportsPad(InputManager& owner, unsigned port)
    : Device(owner, DeviceKind::SportsPad, port, "SportsPad") {
  const std::string p = port_prefix("sports_pad", port);
  add(InputId::XAxis, Analog, "X-Axis", p, "x");
  add(InputId::YAxis, Analog, "Y-Axis", p, "y");
  add(InputId::A, Digital, "A", p, "a");
  add(InputId::B, Digital, "B", p, "b");
}

// Only one of these exists, on port 0, so port 1 offers no Terebi Oekaki.
InputManager::TerebiOekaki::TerebiOekaki(InputManager& owner, unsigned port)
    : Device(owner, DeviceKind::TerebiOekaki, port, "Terebi Oekaki") {
  const std::string p = port_prefix("terebi", port);
  add(InputId::XAxis, Analog, "X-Axis", p, "x");
  add(InputId::YAxis, Analog, "Y-Axis", p, "y");
  add(InputId::Trigger, Digital, "Trigger", p, "trigger");
}

// ---- the manager

InputManager::InputManager(InputHost& host)
    : host_(host), pause_(*this, DeviceKind::Pause, kConsolePort, "Pause"), list_{&joypad1_,     &joypad2_,
                                                                                  &lightgun1_,   &lightgun2_,
                                                                                  &paddle1_,     &paddle2_,
                                                                                  &sports_pad1_, &sports_pad2_,
                                                                                  &terebi_,      &pause_} {
  // pause_ is a plain Device, so its single binding is added here. Its key "sms_pause_pause"
  // carries no port number.
  pause_.add(InputId::Pause, Digital, "Pause", "sms_pause_", "pause");
}

// A linear search over the ten devices. The pause button is found only with port 2.
const InputManager::Device* InputManager::find_device(unsigned port, int kind) const {
  for (const Device* d : list_)
    if (d->port_ == port && d->kind_ == kind) return d;
  return nullptr;
}

// Returns the value stored by the last update_values(), not a fresh reading.
std::int16_t InputManager::input_state(unsigned port, int kind, int id) const {
  const Device* device = find_device(port, kind);
  const Binding* binding = device ? device->find_binding(id) : nullptr;
  return binding ? binding->value_ : 0;
}

// Goes through code(), so an unsuitable stored mouse code does not count.
bool InputManager::uses_mouse_axis(unsigned port, int kind) const {
  const Device* device = find_device(port, kind);
  if (!device) return false;
  for (const Binding& b : device->bindings_)
    if (code_kind(b.code()) == CodeKind::MouseAxis) return true;
  return false;
}

// Stores 0, the unbound code, in every setting. The values read so far stay until the next
// update_values().
void InputManager::clear_bindings(Device& device) {
  for (Binding& b : device.bindings_) b.setting_->value = 0;
}

// current_ flips before the read, so the buffer that held the previous reading is left untouched.
void InputManager::poll() {
  current_ ^= 1;
  host_.poll_host_input(state_[current_].data());
}

// The reference poll gives the first capture_step() a reading made at the start to compare
// against. A second call while one capture waits keeps the first target.
void InputManager::start_capture(Binding& target) {
  if (capturing_) return;
  poll();  // the reference reading
  capturing_ = true;
  target_ = &target;
}

// Whether a change of `code` to `value` binds the waiting target.
bool InputManager::takes(int code, std::int16_t value) const {
  const int kind = code_kind(code);
  if (!is_axis_kind(kind) && value == 0) return false;  // a release never counts
  // A digital target takes any pressed non-axis code. An analog target takes only axis motion: a
  // mouse reading of -9 passes, 5 does not. An analog target never takes a button.
  if (target_->kind_ == BindingKind::Digital) return is_digital(code);
  if (kind == CodeKind::MouseAxis) return std::abs(int(value)) >= kMouseCaptureMotion;
  if (kind == CodeKind::ControllerAxis) return std::abs(int(value)) >= kAxisCaptureDeflection;
  return false;
}

// Codes are scanned upward from HostInput::Keys, so when several inputs change in one poll, the
// lowest suitable code wins.
bool InputManager::capture_step() {
  if (!capturing_) return false;
  // A reference to element current_: poll() writes into the other element, so old still holds the
  // previous reading.
  const State& old = state_[current_];
  poll();
  const State& now = state_[current_];
  // Code 0 stands for "unbound", so it is never taken.
  for (int code = HostInput::Keys; code < HostInput::Count; ++code) {
    if (now[code] == old[code] || !takes(code, now[code])) continue;
    // The code goes into the setting, so the capture is saved with the configuration.
    target_->setting_->value = code;
    capturing_ = false;
    target_ = nullptr;
    // The inputs held at the take must not leak into the values that follow.
    for (State& s : state_) s.fill(0);
    return true;
  }
  // Nothing was taken: the capture keeps waiting, and the next step compares against this poll.
  return false;
}

// After a capture both buffers are zero, so every value reads 0 until the next poll.
void InputManager::update_values() {
  for (Device* d : list_) d->update_values(state_[current_].data());
}
