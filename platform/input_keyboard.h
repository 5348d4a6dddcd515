// The system keyboard, read in the background: which keys are down now,
// whichever window has the focus.
#pragma once

#include <array>
#include <cstdint>

struct _XDisplay;

class X11Keyboard {
 public:
  X11Keyboard() = default;
  X11Keyboard(const X11Keyboard&) = delete;
  X11Keyboard& operator=(const X11Keyboard&) = delete;
  ~X11Keyboard() { close(); }

  // False when there is no X server or it cannot name its keys.
  bool open();
  void close();

  // One byte per scan code, bit 7 set while the key is down. False when the
  // keyboard is not open.
  bool read(std::uint8_t keys[256]);

  // The scan code of an X key code (0: none), fixed when opened.
  unsigned scan_code(unsigned keycode) const { return keycode < 256 ? scan_codes_[keycode] : 0; }

 private:
  _XDisplay* display_ = nullptr;
  std::array<std::uint8_t, 256> scan_codes_{};
};
