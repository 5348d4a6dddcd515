/*
 * Opens the X input display, the joystick system, the keyboard, the mouse and each controller in
 * create; poll zeroes the state array and then lets each device write its own span of codes. A
 * device that failed to open or went away leaves its codes at zero.
 */
#include "host/dinput.h"

#include "host/controller_state.h"
#include "host/key_names.h"
#include "platform/input_x11.h"

#include <algorithm>
#include <cstring>

void DInput::create(unsigned long window) {
  mouse_captured_ = false;
  window_ = window;
  // Releasing first lets create run again for another window, and resets controller_count_ to 0
  // before the loop counts up.
  release_devices();
  service_ = open_input_display();
  if (!service_ || !joysticks_.open()) {
    release_devices();
    throw "din_error";
  }
  // A keyboard or mouse that cannot be opened stays absent and reads as zeros.
  keyboard_ = std::make_unique<X11Keyboard>();
  if (!keyboard_->open()) keyboard_.reset();
  mouse_ = std::make_unique<X11Mouse>();
  if (!mouse_->open(window_)) mouse_.reset();
  const int attached = joysticks_.count();
  // A controller that fails to open is skipped, so slots count opened controllers, not attached
  // indices.
  for (int index = 0; index < attached && controller_count_ < HostInput::MaxControllers; ++index) {
    auto controller = std::make_unique<Joystick>();
    if (!controller->open(index)) continue;
    names_[controller_count_] = controller->name();
    controllers_[controller_count_++] = std::move(controller);
  }
}

void DInput::release_devices() {
  close_input_display(service_);
  service_ = nullptr;
  keyboard_.reset();
  mouse_.reset();
  for (auto& controller : controllers_) controller.reset();
  joysticks_.close();
  names_.fill("<unknown>");
  controller_count_ = 0;
}

void DInput::poll(std::int16_t* state) {
  std::fill(state, state + HostInput::Count, 0);
  poll_keyboard(state);
  poll_mouse(state);
  poll_controllers(state);
}

void DInput::poll_keyboard(std::int16_t* state) {
  if (!keyboard_) return;
  std::uint8_t keys[256];
  if (!keyboard_->read(keys)) return;
  // Only each byte's top bit counts as pressed; code 0 stays zero.
  for (int k = 1; k < 256; ++k) state[k] = keys[k] >> 7;
}

void DInput::poll_mouse(std::int16_t* state) {
  if (!mouse_) return;
  MouseReading m;
  // A failed read is retried once after acquiring the mouse again; if that also fails, the mouse
  // codes stay zero.
  if (!mouse_->read(m) && !(mouse_->acquire() && mouse_->read(m))) return;
  state[HostInput::MouseX] = static_cast<std::int16_t>(m.dx);
  state[HostInput::MouseY] = static_cast<std::int16_t>(m.dy);
  // A wheel reading of 240 gives 2; partial steps truncate toward zero.
  state[HostInput::MouseWheel] = static_cast<std::int16_t>(m.wheel / 120);
  for (int b = 0; b < 8; ++b) state[HostInput::MouseButtons + b] = m.buttons[b] != 0;
}

void DInput::poll_controllers(std::int16_t* state) {
  if (controller_count_ == 0) return;
  joysticks_.update();
  JoystickReading reading;
  for (unsigned n = 0; n < controller_count_; ++n) {
    const Joystick* controller = controllers_[n].get();
    // A controller that went away reads as zeros.
    if (!controller || !controller->attached()) continue;
    controller->read(reading);
    fill_controller_state(reading, state + controller_code(n, 0));
  }
}

std::string DInput::key_name(InputCode code) { return key_display_name(code); }

std::string DInput::joystick_name(unsigned n) { return n < names_.size() ? names_[n] : std::string(); }

void DInput::capture_mouse() {
  if (!mouse_ || mouse_captured_) return;
  mouse_->unacquire();
  mouse_->set_exclusive(true);
  mouse_->acquire();
  mouse_captured_ = true;
}

void DInput::release_mouse() {
  if (!mouse_ || !mouse_captured_) return;
  mouse_->unacquire();
  mouse_->set_exclusive(false);
  mouse_->acquire();
  mouse_captured_ = false;
}
