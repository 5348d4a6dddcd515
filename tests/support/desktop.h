// A private X server with openbox managing its windows, for the tests that
// need real frames, fullscreen and activation. Stopped again when destroyed.
#pragma once

#include <sys/types.h>
#include <utility>

#include "devkit/x_server/x_server.h"

// Whether a window manager has announced itself on the root window.
bool window_manager_announced();

// Width and height of an X window as the server has it.
std::pair<int, int> x_window_size(unsigned long window);

// Where the server has the frame around a top-level window (its outermost
// ancestor below the root), in root coordinates; all 0 for none.
struct XFrame {
  int x = 0, y = 0, width = 0, height = 0;
};
XFrame x_frame(unsigned long window);
// Whether the window manager has framed the top-level `window` on the
// server: its outermost ancestor is larger than it. What Qt knows of the
// frame may lag behind.
bool x_framed(unsigned long window);

class Desktop {
 public:
  // `screen` as for PrivateXServer.
  explicit Desktop(const char* screen = "1920x1200x24");
  ~Desktop();
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  // True once the window manager has announced itself on the root window.
  bool ready() const { return ready_; }

 private:
  void start_manager();

  PrivateXServer server_;
  pid_t manager_ = -1;
  bool ready_ = false;
};
