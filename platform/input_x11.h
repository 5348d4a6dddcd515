// X server connections of the input devices. An X error on one of them (a
// window that vanished under a pending request) is ignored rather than ending
// the program; errors on anyone else's connection go to the handler that was
// there before.
#pragma once

struct _XDisplay;

// Null when there is no X server.
_XDisplay* open_input_display();
void close_input_display(_XDisplay* display);
