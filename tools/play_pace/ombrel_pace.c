/* Plays a cartridge through Ombrel as a host does: its own X window, the
 * library loaded by name, one enter() after another for the given seconds,
 * paced only by the library's sound driver. Writes, for each enter() call,
 * the monotonic and the calendar time in nanoseconds when it returned, so a
 * script can count the calls a second against its own clock.
 *
 *   ombrel_pace LIBRARY CARTRIDGE SECONDS CALLS_OUT
 *
 * Prints "calls seconds calls_a_second". */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include "devkit/ombrel_host/c_host_util.h"
#include "devkit/ombrel_host/ombrel_api.h"

enum { kWidth = 512, kHeight = 384 };

static int64_t clock_ns(clockid_t id) {
  struct timespec t;
  clock_gettime(id, &t);
  return (int64_t)t.tv_sec * 1000000000 + t.tv_nsec;
}

typedef struct {
  int64_t monotonic, calendar;
} Call;

int main(int argc, char** argv) {
  OmbrelApi api;
  HostStart start;
  Call* calls;
  size_t count = 0, capacity;
  double seconds;
  int64_t begin, wall;
  FILE* out;

  if (argc != 5 || (seconds = atof(argv[3])) <= 0) {
    fprintf(stderr, "usage: ombrel_pace LIBRARY CARTRIDGE SECONDS CALLS_OUT\n");
    return 2;
  }
  /* Room for twice the real pace, so a library that runs fast is seen too. */
  capacity = (size_t)(seconds * 120) + 16;
  calls = malloc(capacity * sizeof *calls);
  if (!calls || !start_host(&start, &api, argv[1], argv[2], kWidth, kHeight)) return 1;
  api.setHwnd(start.handle);
  if (!api.initVideo(start.handle, kWidth, kHeight, 0, 0) || !api.initSound(1, 100, 300, 100) || !api.initInput()) {
    fprintf(stderr, "a driver could not be created\n");
    return 1;
  }
  api.setCartMemory(start.rom, (int)start.rom_size, NULL, 0, NULL, 0);
  api.map(11, 0, 1);
  api.power();

  begin = clock_ns(CLOCK_MONOTONIC);
  while ((double)(clock_ns(CLOCK_MONOTONIC) - begin) < seconds * 1e9 && count < capacity) {
    api.enter();
    calls[count].monotonic = clock_ns(CLOCK_MONOTONIC);
    calls[count].calendar = clock_ns(CLOCK_REALTIME);
    ++count;
  }
  wall = clock_ns(CLOCK_MONOTONIC) - begin;
  printf("%zu enter() calls in %.2f s: %.3f a second\n", count, (double)wall / 1e9, (double)count * 1e9 / (double)wall);

  out = fopen(argv[4], "w");
  if (out) {
    size_t i;
    for (i = 0; i < count; ++i)
      fprintf(out, "%lld %lld\n", (long long)calls[i].monotonic, (long long)calls[i].calendar);
    fclose(out);
  }
  /* Unloading takes the sound device down. */
  ombrel_close(&api);
  XDestroyWindow(start.display, start.window);
  XCloseDisplay(start.display);
  free(start.rom);
  free(calls);
  return out ? 0 : 1;
}
