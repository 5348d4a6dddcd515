// The emulation host. Stands in for the host that joins the core to the
// drivers with what the application object asks of it: start-up, one frame,
// the idle work between frames and the stop at exit.
#pragma once

class MGui;
class CGui;

class EmuHost {
 public:
  EmuHost(MGui* main_window, CGui* config_window);
  ~EmuHost();
  EmuHost(const EmuHost&) = delete;
  EmuHost& operator=(const EmuHost&) = delete;

  static EmuHost* instance;

  void init();
  bool is_running() const { return running; }
  void run_frame();
  void idle_input();
  void unload();

  // What the stand-in was asked to do, for the application's tests.
  bool running = false;
  int frames = 0;
  int idle_ticks = 0;
  int unloads = 0;

 private:
  [[maybe_unused]] MGui* main_window;
  [[maybe_unused]] CGui* config_window;
};
