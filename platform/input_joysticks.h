// Game controllers through SDL's joystick interface, read into the extended
// joystick layout the input driver expects: six axes, four hats, 128 buttons.
#pragma once

#include <cstdint>
#include <string>

struct JoystickReading {
  static constexpr std::uint32_t kHatCentred = 0xFFFFFFFF;
  // X, Y, Z, X rotation, Y rotation, Z rotation: 0-65,535, centred on 32,768
  // (also what an axis the controller lacks reads).
  std::int32_t axes[6];
  // Hundredths of a degree clockwise from up, or kHatCentred.
  std::uint32_t hats[4];
  std::uint8_t buttons[128];  // 0x80 while pressed
};

// The joystick service, held open while an input driver exists (counted by
// SDL, so several holders may coexist).
class JoystickSystem {
 public:
  JoystickSystem() = default;
  JoystickSystem(const JoystickSystem&) = delete;
  JoystickSystem& operator=(const JoystickSystem&) = delete;
  ~JoystickSystem() { close(); }

  bool open();
  void close();

  // Controllers attached now, in enumeration order.
  int count() const;
  // Takes in what every open controller did since the last update.
  void update();

 private:
  bool open_ = false;
};

class Joystick {
 public:
  Joystick() = default;
  Joystick(const Joystick&) = delete;
  Joystick& operator=(const Joystick&) = delete;
  ~Joystick() { close(); }

  // The controller at `index` of the enumeration; false when it cannot be opened.
  bool open(int index);
  void close();

  std::string name() const;
  // False once the controller is gone.
  bool attached() const;
  // As of the last JoystickSystem::update.
  void read(JoystickReading& out) const;

 private:
  struct _SDL_Joystick* joystick_ = nullptr;
};
