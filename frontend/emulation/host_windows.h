// What the emulation host needs of the program's windows: where the pictures
// go, the owner of sound and input, and the configuration pages it refreshes.
// The main window implements it.
#pragma once

#include <QString>
#include <cstdint>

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

  // The running cartridge's name in the main window's title.
  virtual void set_title(const QString& title) = 0;
  // Slot `slot` (0-9) of the slot menu shows the time its state was made
  // (seconds since 1970), or its number alone for 0.
  virtual void set_slot_label(int slot, std::int64_t time_stamp) = 0;
  // Slot `slot` holds something that could not be read (a folder, a looping
  // link, a file its owner may not read): no empty slot.
  virtual void set_slot_unreadable(int slot) = 0;
  // Slot `slot` holds a state of another game, or of a game of another
  // console: none of this game's to load.
  virtual void set_slot_foreign(int slot, bool other_console) = 0;
  // Makes `slot` the current one, as the slot menu does.
  virtual void change_slot(int slot) = 0;
  // The cheats page shows the list again, and takes edits only while a
  // cartridge runs.
  virtual void refresh_cheats_page() = 0;
  virtual void enable_cheat_edits(bool enabled) = 0;

 protected:
  ~HostWindows() = default;
};
