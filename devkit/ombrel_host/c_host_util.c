/*
 * Gathers the start-up steps of the plain-C hosts: read the cartridge whole, open the X display,
 * load the library, then open a window whose id is handed on as a pointer.
 */
#include "devkit/ombrel_host/c_host_util.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

unsigned char* read_file(const char* path, long* size) {
  FILE* f = fopen(path, "rb");
  unsigned char* data = NULL;
  if (!f) return NULL;
  /* The size comes from seeking to the end; an empty file or a failed seek leaves data NULL, and a
     short read frees the buffer. */
  if (fseek(f, 0, SEEK_END) == 0 && (*size = ftell(f)) > 0 && fseek(f, 0, SEEK_SET) == 0) {
    data = malloc((size_t)*size);
    if (data && fread(data, 1, (size_t)*size, f) != (size_t)*size) {
      free(data);
      data = NULL;
    }
  }
  fclose(f);
  return data;
}

Window open_window(Display* display, int width, int height) {
  XSetWindowAttributes attributes;
  Window window;
  XEvent event;
  /* override_redirect keeps window managers from placing or decorating the window. */
  attributes.override_redirect = True;
  attributes.background_pixel = 0x808080;
  attributes.event_mask = StructureNotifyMask;
  window =
      XCreateWindow(display, DefaultRootWindow(display), 0, 0, (unsigned)width, (unsigned)height, 0, CopyFromParent,
                    InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
  XMapRaised(display, window);
  /* Blocks until the server reports the window mapped, so callers get a window already on screen. */
  do XNextEvent(display, &event);
  while (event.type != MapNotify);
  return window;
}

int start_host(HostStart* start, OmbrelApi* api, const char* library, const char* rom, int width, int height) {
  char error[256];
  start->rom_size = 0;
  start->rom = read_file(rom, &start->rom_size);
  start->display = XOpenDisplay(NULL);
  if (!start->rom || !start->display) {
    fprintf(stderr, "no cartridge or no X display\n");
    return 0;
  }
  if (!ombrel_open(api, library, error, sizeof error)) {
    fprintf(stderr, "%s\n", error);
    return 0;
  }
  start->window = open_window(start->display, width, height);
  /* The window id passes through uintptr_t to become the pointer form the library takes. */
  start->handle = (void*)(uintptr_t)start->window;
  return 1;
}
