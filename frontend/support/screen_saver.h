// Keeps the desktop's screen saver off while a cartridge runs, through the
// session's org.freedesktop.ScreenSaver service. Nothing of the user's own
// settings changes: the hold ends with the cartridge or with the process.
// Without a session bus or such a service it does nothing.
#pragma once

#include <cstdint>

class ScreenSaverHold {
 public:
  ScreenSaverHold() = default;
  ~ScreenSaverHold() { set(false); }
  ScreenSaverHold(const ScreenSaverHold&) = delete;
  ScreenSaverHold& operator=(const ScreenSaverHold&) = delete;

  void set(bool on);
  bool held() const { return held_; }

 private:
  bool held_ = false;
  std::uint32_t cookie_ = 0;
};
