// Reads the keyboard, the mouse and up to 16 game controllers in the
// background into one array of host input codes per poll.
#pragma once

#include "host/drv_input.h"
#include "platform/input_joysticks.h"
#include "platform/input_keyboard.h"
#include "platform/input_mouse.h"

#include <array>
#include <memory>
#include <string>

struct _XDisplay;

class DInput : public DrvInput {
 public:
  DInput() = default;
  DInput(const DInput&) = delete;
  DInput& operator=(const DInput&) = delete;
  ~DInput() { release_devices(); }

  // `window`: the owner's native window id, which takes the mouse when it is
  // captured. Throws the bare key "din_error" when the input service (the X
  // server, the controller service) cannot be reached. Called again to move
  // the devices to another window.
  void create(unsigned long window);
  void release_devices();

  void poll(std::int16_t* state) override;
  std::string key_name(InputCode code) override;
  std::string joystick_name(unsigned n) override;
  void capture_mouse() override;
  void release_mouse() override;
  bool mouse_captured() override { return mouse_captured_; }

 private:
  void poll_keyboard(std::int16_t* state);
  void poll_mouse(std::int16_t* state);
  void poll_controllers(std::int16_t* state);

  unsigned long window_ = 0;
  // The input service: a connection to the X server and the controllers.
  _XDisplay* service_ = nullptr;
  JoystickSystem joysticks_;
  std::unique_ptr<X11Keyboard> keyboard_;
  std::array<std::unique_ptr<Joystick>, HostInput::MaxControllers> controllers_;
  std::unique_ptr<X11Mouse> mouse_;
  std::array<std::string, HostInput::MaxControllers> names_;
  bool mouse_captured_ = false;
  unsigned controller_count_ = 0;
};
