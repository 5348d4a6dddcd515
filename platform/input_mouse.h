// The system mouse: relative movement, the wheel and eight buttons of every
// pointing device, read in the background. In exclusive use the pointer is
// grabbed by the owner's window (hidden and held inside it) while that window
// has the focus, and let go the moment it loses it.
#pragma once

#include <cstdint>
#include <memory>

struct MouseReading {
  std::int32_t dx = 0, dy = 0;   // movement since the previous reading
  std::int32_t wheel = 0;        // 120 units a notch, away from the user positive
  std::uint8_t buttons[8] = {};  // 0x80 while held: left, right, middle, side buttons
};

class X11Mouse {
 public:
  X11Mouse();
  X11Mouse(const X11Mouse&) = delete;
  X11Mouse& operator=(const X11Mouse&) = delete;
  ~X11Mouse();

  // `window` is the owner's native window id (0: none, never exclusive).
  // False when there is no X server with XInput 2.1.
  bool open(unsigned long window);
  void close();

  // Shared use reads at any time. Exclusive use reads only once acquired.
  void set_exclusive(bool exclusive) { exclusive_ = exclusive; }
  // Exclusive use: grabs the pointer, which needs the focus. Shared use: true.
  bool acquire();
  void unacquire();

  // False while exclusive use is not acquired (never granted, or lost with the
  // focus); what moved meanwhile is not reported later.
  bool read(MouseReading& out);

 private:
  class Connection;
  std::unique_ptr<Connection> connection_;
  bool exclusive_ = false;
};
