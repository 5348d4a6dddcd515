// The library's own model of the emulated controllers: two joypads, two light
// phasers and the pause button, each object bound to one input code. It
// polls the input driver once a frame, keeps every object's reading, answers
// the core's questions for the attached devices and captures a newly moved
// input for a binding.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "host/drv_input.h"
#include "host/input_classes.h"
#include "host/input_codes.h"

class InputMap {
 public:
  enum ObjectKind : std::uint32_t { Digital = 0, Analog = 1 };
  static constexpr unsigned kDevices = 5;
  static constexpr unsigned kMaxObjects = 6;
  static constexpr unsigned kEntryCapacity = 368;  // the longest entry text and its terminating zero

  struct Object {
    std::uint32_t id;
    std::uint32_t kind;
    const char* name;
    std::uint32_t code = 0;
    std::int16_t value = 0;
  };

  struct Device {
    std::uint32_t id;
    std::uint32_t port;  // 1 or 2; 0 for the pause button
    const char* kind_name;
    int core_kind;  // the DeviceKind the core asks for
    unsigned count;
    std::array<Object, kMaxObjects> objects;

    Object* object(int id);
  };

  explicit InputMap(DrvInput& input);
  InputMap(const InputMap&) = delete;
  InputMap& operator=(const InputMap&) = delete;

  // Null for ids outside 1-5.
  Device* device(int id);
  Object* object(int device, int object);
  const std::array<Device, kDevices>& devices() const { return devices_; }

  // Whether the object may be bound to the code: keys and buttons to a
  // digital object, axes to an analog one.
  static bool fits(const Object& object, int code);

  // A fresh reading of every device; true when it completed a capture.
  bool poll();
  void update_values();
  void start_capture(int device, int object);
  void end_capture() { capturing_ = false; }
  bool capturing() const { return capturing_; }
  // "name|kind|input", at most kEntryCapacity - 1 characters; an unbound or
  // unfit binding reads "name|<none>|<none>" and is cleared.
  std::string entry_text(Object& object);

  // `port` 0 or 1 is one of the two controller ports, 2 the pause button.
  std::int16_t input_state(int port, int device_kind, int input) const;
  // Port 1 or 2; a device that is not meant for that port leaves it empty.
  // Returns the DeviceKind now attached.
  int attach(int port, int device);

 private:
  bool capture_step();
  std::string input_text(int code);

  DrvInput& input_;
  std::array<Device*, 2> ports_{};
  std::array<Device, kDevices> devices_;
  std::array<std::array<std::int16_t, HostInput::Count>, 2> states_{};
  unsigned current_ = 0;
  bool capturing_ = false;
  Object* target_ = nullptr;
};
