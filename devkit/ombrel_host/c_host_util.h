/* What the plain-C hosts share: a file read whole, a window of their own,
 * and the start every host makes. */
#ifndef C_HOST_UTIL_H
#define C_HOST_UTIL_H

#include <X11/Xlib.h>

#include "devkit/ombrel_host/ombrel_api.h"

/* The file's bytes in a new buffer and its size; NULL when it cannot be read. */
unsigned char* read_file(const char* path, long* size);
/* A mapped grey window that no window manager moves or covers. */
Window open_window(Display* display, int width, int height);

typedef struct {
  Display* display;
  Window window;
  void* handle; /* the window as the library takes it */
  unsigned char* rom;
  long rom_size;
} HostStart;

/* Reads the cartridge, opens the display, loads the library and opens a
 * window of the size; false, with the reason on standard error, when one of
 * them fails. */
int start_host(HostStart* start, OmbrelApi* api, const char* library, const char* rom, int width, int height);

#endif
