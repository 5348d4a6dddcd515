// Runs a cartridge through the emulation host with the program's drivers at
// real time (paced by the sound ring) in a window twice the picture's size,
// and prints the processor time the process used per emulated second. Run it
// under perf to split that time between the core, the filter and the video
// driver.
//
//   host_cost <cartridge.sms> [seconds] [fm]
#include <QApplication>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/emulator.h"
#include "devkit/frontend_harness/canvas_windows.h"
#include "frontend/emulation/emu_host.h"
#include "frontend/settings/settings.h"
#include "tools/support/tool_setup.h"

namespace {

double process_cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s cartridge.sms [seconds] [fm]\n", argv[0]);
    return 2;
  }
  const int seconds = argc > 2 ? std::atoi(argv[2]) : 10;
  const bool fm = argc > 3;
  std::vector<std::uint8_t> rom = read_cartridge(argv[1]);
  if (rom.empty()) return 1;

  QApplication app(argc, argv);
  ToolSetup setup;
  Settings::set_bool(setting::show_fps, true);

  ScaledCanvas window(app, 2);
  EmuHost host(&window.windows);
  host.init();
  host.create_video(window.width, window.height, false);
  start_cartridge(host, rom, fm);

  const int frames = seconds * 60;
  const double cpu_start = process_cpu_seconds();
  const auto wall_start = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) {
    host.run_frame();
    app.processEvents();
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
  const double cpu = process_cpu_seconds() - cpu_start;
  const double emulated = frames / 59.92;
  std::printf("%d frames (%.2f emulated s) in %.2f s: %.1f ms of processor per emulated second (%.1f%% of a core)\n",
              frames, emulated, wall, 1000 * cpu / emulated, 100 * cpu / wall);
  Emulator::unload();
  return 0;
}
