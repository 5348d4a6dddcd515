// The emulation host's side of the input bindings: the inputs the input
// manager reads, the mouse capture, the input page's questions and the idle work.
#include "frontend/emulation/emu_host.h"
#include "frontend/emulation/host_windows.h"
#include "frontend/support/language.h"
#include "host/key_names.h"

namespace {

QString translate(const QString& key) { return Language::instance()->translate(key); }

}  // namespace

// Capture happens only while a cartridge runs and update_mouse_need has found a port device bound
// to a mouse axis; otherwise the call does nothing.
void EmuHost::capture_mouse() {
  if (running && mouse_needed_) drivers.input->capture_mouse();
}

// Release has no such condition, so it can be called at any time, even when nothing was captured.
void EmuHost::release_mouse() { drivers.input->release_mouse(); }

bool EmuHost::mouse_captured() { return drivers.input->mouse_captured(); }

void EmuHost::poll_host_input(std::int16_t* state) { drivers.input->poll(state); }

std::string EmuHost::key_name(InputCode code) { return key_display_name(code); }

std::string EmuHost::joystick_name(unsigned controller) { return drivers.input->joystick_name(controller); }

// The leading :: reaches the free function of the same name; without it the call would find this
// member and recurse.
std::vector<PortDevice> EmuHost::port_device_list(unsigned port) { return ::port_device_list(input, port); }

unsigned EmuHost::device_count() const { return static_cast<unsigned>(input.devices().size()); }

unsigned EmuHost::binding_count(unsigned device) const {
  const auto devices = input.devices();
  return device < devices.size() ? static_cast<unsigned>(devices[device]->bindings().size()) : 0;
}

QString EmuHost::device_name(unsigned device) const {
  const auto devices = input.devices();
  return device < devices.size() ? QString::fromStdString(devices[device]->name()) : QString();
}

// Port 0 is labelled "Port 1: " and port 1 "Port 2: "; a device on any other port number gets an
// empty label.
QString EmuHost::device_port_label(unsigned device) const {
  const auto devices = input.devices();
  if (device >= devices.size()) return QString();
  switch (devices[device]->port()) {
    case 0: return QStringLiteral("Port 1: ");
    case 1: return QStringLiteral("Port 2: ");
    default: return QString();
  }
}

// The one bounds check behind the binding questions: null when either index is out of range, which
// the callers turn into an empty text, code 0 or no action.
InputManager::Binding* EmuHost::binding_at(unsigned device, unsigned binding) const {
  const auto devices = input.devices();
  if (device >= devices.size()) return nullptr;
  const auto bindings = devices[device]->bindings();
  return binding < bindings.size() ? bindings[binding] : nullptr;
}

QString EmuHost::binding_text(unsigned device, unsigned binding) const {
  const InputManager::Binding* b = binding_at(device, binding);
  return b ? QString::fromStdString(b->text()) : QString();
}

int EmuHost::binding_code(unsigned device, unsigned binding) const {
  const InputManager::Binding* b = binding_at(device, binding);
  return b ? b->code() : 0;
}

QString EmuHost::capture_prompt(unsigned device, unsigned binding) const {
  const InputManager::Binding* b = binding_at(device, binding);
  if (!b) return QString();
  // Digital bindings ask for a key press and every other kind for mouse movement; the binding's
  // own name is then translated as a key too.
  const QString ask = translate(b->kind() == InputManager::BindingKind::Digital ? QStringLiteral("press_key")
                                                                                : QStringLiteral("move_mouse"));
  return ask + QLatin1Char(' ') + translate(QString::fromStdString(b->name()));
}

void EmuHost::start_capture(unsigned device, unsigned binding) {
  if (InputManager::Binding* b = binding_at(device, binding)) input.start_capture(*b);
}

void EmuHost::clear_device(unsigned device) {
  const auto devices = input.devices();
  if (device < devices.size()) input.clear_bindings(*devices[device]);
}

void EmuHost::idle_input() {
  // The page and the mouse need are refreshed only when capture_step returns true, since a changed
  // binding may start or stop using a mouse axis.
  if (input.capture_step()) {
    windows->refresh_input_page();
    update_mouse_need();
  }
  // Values are refreshed on every idle tick, whether or not a capture moved on.
  input.update_values();
}
