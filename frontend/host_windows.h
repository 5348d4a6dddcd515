// What the emulation host needs of the program's windows: where the pictures
// go, the owner of sound and input, and the configuration pages it refreshes.
// The main window implements it.
#pragma once

#include "platform/video_types.h"

class HostWindows {
 public:
  // The main window's native handle: owner of the sound and input devices.
  virtual VideoWindow main_window() = 0;
  // The native canvas of screen 1 (also in fullscreen: a native child hides
  // whatever its parent draws) and of screen 2 (the linked Game Gear).
  virtual VideoWindow screen_window() = 0;
  virtual VideoWindow screen2_window() = 0;
  // The input page shows a newly captured binding.
  virtual void refresh_input_page() = 0;

 protected:
  ~HostWindows() = default;
};
