/* What the plain-C hosts share: a file read whole, and a window of their own. */
#ifndef C_HOST_UTIL_H
#define C_HOST_UTIL_H

#include <X11/Xlib.h>

/* The file's bytes in a new buffer and its size; NULL when it cannot be read. */
unsigned char* read_file(const char* path, long* size);
/* A mapped grey window that no window manager moves or covers. */
Window open_window(Display* display, int width, int height);

#endif
