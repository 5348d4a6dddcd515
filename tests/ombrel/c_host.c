/* A host program written in plain C: it opens its own X window, loads the
 * library by name, runs a cartridge for the script's frames with the player's
 * keys sent through XTest, and leaves behind what the window shows and what
 * the processor time was. The sound goes wherever SDL's audio driver puts it.
 *
 * c_host LIBRARY ROM WIDTH HEIGHT PICTURE_OUT
 * Prints "cpu_seconds wall_seconds frames". */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>

#include "devkit/ombrel_host/c_host_util.h"
#include "devkit/ombrel_host/ombrel_api.h"
#include "tests/ombrel/press_script.h"

static const KeySym joypad_keysyms[6] = {XK_Up, XK_Down, XK_Left, XK_Right, XK_z, XK_x};

static double cpu_seconds(void) {
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return (double)usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + (double)usage.ru_stime.tv_sec +
         usage.ru_stime.tv_usec / 1e6;
}

static double wall_seconds(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (double)now.tv_sec + now.tv_nsec / 1e9;
}

/* The window's pixels as binary PPM. */
static int save_window(Display* display, Window window, int width, int height, const char* path) {
  XImage* image = XGetImage(display, window, 0, 0, (unsigned)width, (unsigned)height, AllPlanes, ZPixmap);
  FILE* f;
  int x, y;
  if (!image) return 0;
  f = fopen(path, "wb");
  if (!f) {
    XDestroyImage(image);
    return 0;
  }
  fprintf(f, "P6\n%d %d\n255\n", width, height);
  for (y = 0; y < height; ++y) {
    for (x = 0; x < width; ++x) {
      unsigned long p = XGetPixel(image, x, y);
      unsigned char rgb[3];
      rgb[0] = (unsigned char)(p >> 16);
      rgb[1] = (unsigned char)(p >> 8);
      rgb[2] = (unsigned char)p;
      fwrite(rgb, 1, 3, f);
    }
  }
  fclose(f);
  XDestroyImage(image);
  return 1;
}

int main(int argc, char** argv) {
  OmbrelApi api;
  HostStart start;
  Display* display;
  Window window;
  void* handle;
  unsigned char* rom;
  long rom_size;
  int width, height, frame, step = 0, i;
  double cpu_start, wall_start, cpu_used, wall_used;

  if (argc != 6) {
    fprintf(stderr, "usage: c_host LIBRARY ROM WIDTH HEIGHT PICTURE_OUT\n");
    return 2;
  }
  width = atoi(argv[3]);
  height = atoi(argv[4]);
  if (!start_host(&start, &api, argv[1], argv[2], width, height)) return 1;
  display = start.display;
  window = start.window;
  handle = start.handle;
  rom = start.rom;
  rom_size = start.rom_size;

  api.setHwnd(handle);
  if (!api.initVideo(handle, width, height, 0, 0) || !api.initSound(1, 100, 300, 100) || !api.initInput()) {
    fprintf(stderr, "a driver could not be created\n");
    return 1;
  }
  api.updateColor(100, 100, 100, 0, 0);
  for (i = 0; i < 6; ++i) api.updateInputMap(1, i, joypad_keys[i]);
  api.setInputPort(1, 1);
  api.setCartMemory(rom, (int)rom_size, NULL, 0, NULL, 0);
  api.map(11, 0, 1);
  api.power();

  cpu_start = cpu_seconds();
  wall_start = wall_seconds();
  for (frame = 0; frame < kScriptFrames; ++frame) {
    for (; step < kPressSteps && press_script[step].frame == frame; ++step) {
      const PressStep* s = &press_script[step];
      XTestFakeKeyEvent(display, XKeysymToKeycode(display, joypad_keysyms[s->object]), s->down ? True : False, 0);
      XSync(display, False);
    }
    api.enter();
  }
  cpu_used = cpu_seconds() - cpu_start;
  wall_used = wall_seconds() - wall_start;
  for (i = 0; i < 6; ++i) XTestFakeKeyEvent(display, XKeysymToKeycode(display, joypad_keysyms[i]), False, 0);
  XSync(display, False);

  if (!save_window(display, window, width, height, argv[5])) {
    fprintf(stderr, "the window could not be read\n");
    return 1;
  }
  printf("%f %f %d\n", cpu_used, wall_used, kScriptFrames);
  /* Unloading takes the sound device down, which finishes its file. */
  ombrel_close(&api);
  XDestroyWindow(display, window);
  XCloseDisplay(display);
  free(rom);
  return 0;
}
