// The emulated controllers and the keys, mouse and controller inputs bound to
// them. Ten devices in a fixed order (the input page's device index) hold the
// 36 bindings; each binding keeps its input code in its own setting, so
// captures and clears are saved with the configuration.
//
// Once per frame the host calls poll() and update_values(); the core then
// asks input_state(). On idle ticks the host calls capture_step() and
// update_values(). A code read from a file may be anything: every use goes
// through Binding::code(), which answers 0 for a code out of range or of the
// wrong kind for the binding.
#pragma once

#include "host/input_codes.h"

#include "host/input_classes.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class InputHost;
struct Setting;

class InputManager {
 public:
  enum class BindingKind : int { Digital = 0, Analog = 1 };

  class Binding {
   public:
    Binding(InputManager& owner, int id, BindingKind kind, std::string name, Setting* setting);

    int id() const { return id_; }
    BindingKind kind() const { return kind_; }
    const std::string& name() const { return name_; }
    Setting* setting() const { return setting_; }
    std::int16_t value() const { return value_; }

    // The stored code when it is in range and suits the binding, else 0.
    int code() const;
    // "name|source|object"; "name|<none>|<none>" when code() is 0. Only
    // reports: an unsuitable stored code stays stored.
    std::string text() const;

   private:
    friend class InputManager;
    void update(const std::int16_t* state);

    InputManager* owner_;
    int id_;
    BindingKind kind_;
    std::string name_;
    Setting* setting_;
    std::int16_t value_ = 0;
  };

  class Device {
   public:
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    int kind() const { return kind_; }
    unsigned port() const { return port_; }
    const std::string& name() const { return name_; }
    std::vector<Binding*> bindings();
    const Binding* find_binding(int id) const;
    void update_values(const std::int16_t* state);

   protected:
    friend class InputManager;
    Device(InputManager& owner, int kind, unsigned port, std::string name);
    // `control`: the setting key's last part, after the device's prefix.
    void add(int id, BindingKind kind, const char* name, const std::string& prefix, const char* control);

    InputManager* owner_;
    int kind_;
    unsigned port_;
    std::string name_;
    std::vector<Binding> bindings_;
  };

  struct Joypad : Device {
    Joypad(InputManager& owner, unsigned port);
  };
  struct Lightgun : Device {
    Lightgun(InputManager& owner, unsigned port);
  };
  struct Paddle : Device {
    Paddle(InputManager& owner, unsigned port);
  };
  struct SportsPad : Device {
    SportsPad(InputManager& owner, unsigned port);
  };
  struct TerebiOekaki : Device {
    TerebiOekaki(InputManager& owner, unsigned port);
  };

  // Looks up the 36 input-code settings, which must be registered.
  explicit InputManager(InputHost& host);
  InputManager(const InputManager&) = delete;
  InputManager& operator=(const InputManager&) = delete;

  std::vector<Device*> devices() const { return {list_.begin(), list_.end()}; }
  const Device* find_device(unsigned port, int kind) const;
  // The core's question: the current value of that control, 0 when the
  // device or the control does not exist.
  std::int16_t input_state(unsigned port, int kind, int id) const;
  bool uses_mouse_axis(unsigned port, int kind) const;
  void clear_bindings(Device& device);

  // The next reading into the other buffer; the previous one stays, so the
  // two buffers always hold the last two readings.
  void poll();
  // Waits for an input to bind to `target`; ignored while one waits.
  void start_capture(Binding& target);
  bool capturing() const { return capturing_; }
  // One poll compared with the one before: true when an input suiting the
  // waiting binding changed and was stored.
  bool capture_step();
  void update_values();

  static int code_kind(int code);
  static bool is_digital(int code);
  // 0 for a code out of range or not of `kind`'s sort.
  static int usable_code(int code, BindingKind kind);

 private:
  using State = std::array<std::int16_t, HostInput::Count>;

  bool takes(int code, std::int16_t value) const;

  InputHost& host_;
  Joypad joypad1_{*this, 0}, joypad2_{*this, 1};
  Lightgun lightgun1_{*this, 0}, lightgun2_{*this, 1};
  Paddle paddle1_{*this, 0}, paddle2_{*this, 1};
  SportsPad sports_pad1_{*this, 0}, sports_pad2_{*this, 1};
  TerebiOekaki terebi_{*this, 0};
  Device pause_;
  std::array<Device*, 10> list_;
  std::array<State, 2> state_{};
  int current_ = 0;
  bool capturing_ = false;
  Binding* target_ = nullptr;
};
