/* A plain-C host that ends in ways the library must survive, run under
 * AddressSanitizer: it must exit with status 0 and no report.
 *
 * teardown_host LIBRARY ROM CASE, where CASE is
 *   input-then-return      initInput, then main returns at once
 *   input-then-unload      initInput, then the library is unloaded
 *   window-gone-then-enter frames, the host destroys its window, more frames
 *   display-closed-at-exit frames, the host closes its display, main returns
 *   power-again            frames, power again (the chips' co-threads are made
 *                          anew where the old ones lay), more frames
 *   reload-then-enter      frames, the library unloaded and loaded again with
 *                          its drivers, more frames */
#include <X11/Xlib.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "devkit/ombrel_host/c_host_util.h"
#include "devkit/ombrel_host/ombrel_api.h"

static void frames(OmbrelApi* api, int count) {
  int i;
  for (i = 0; i < count; ++i) api->enter();
}

static int start_running(OmbrelApi* api, const HostStart* start) {
  api->setHwnd(start->handle);
  if (!api->initVideo(start->handle, 256, 192, 0, 0) || !api->initInput()) {
    fprintf(stderr, "a driver could not be created\n");
    return 0;
  }
  api->setCartMemory(start->rom, (int)start->rom_size, NULL, 0, NULL, 0);
  api->map(11, 0, 1);
  api->power();
  frames(api, 3);
  return 1;
}

int main(int argc, char** argv) {
  static OmbrelApi api; /* the library is never closed: its globals end at exit */
  HostStart start;
  Display* display;
  Window window;
  void* handle;
  const char* which;

  if (argc != 4) {
    fprintf(stderr, "usage: teardown_host LIBRARY ROM CASE\n");
    return 2;
  }
  which = argv[3];
  if (!start_host(&start, &api, argv[1], argv[2], 256, 192)) return 1;
  display = start.display;
  window = start.window;
  handle = start.handle;
  api.setHwnd(handle);
  if (strcmp(which, "input-then-return") == 0) return api.initInput() ? 0 : 1;
  if (strcmp(which, "input-then-unload") == 0) {
    if (!api.initInput()) return 1;
    ombrel_close(&api);
    return 0;
  }

  if (!start_running(&api, &start)) return 1;
  if (strcmp(which, "window-gone-then-enter") == 0) {
    XDestroyWindow(display, window);
    XSync(display, False);
    frames(&api, 3);
    api.clearVideo();
    return 0;
  }
  if (strcmp(which, "power-again") == 0) {
    int i;
    for (i = 0; i < 5; ++i) {
      api.power();
      frames(&api, 3);
    }
    return 0;
  }
  if (strcmp(which, "reload-then-enter") == 0) {
    char error[256];
    ombrel_close(&api);
    if (!ombrel_open(&api, argv[1], error, sizeof error)) {
      fprintf(stderr, "%s\n", error);
      return 1;
    }
    if (!start_running(&api, &start)) return 1;
    frames(&api, 3);
    return 0;
  }
  if (strcmp(which, "display-closed-at-exit") == 0) {
    XCloseDisplay(display);
    return 0;
  }
  fprintf(stderr, "no such case: %s\n", which);
  return 2;
}
