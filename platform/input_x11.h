// The library's and the drivers' own X server connections, and the trap for
// their errors. An X error on one of them (a request about a window that
// vanished: the host destroyed it, or closed its own connection first) is
// ignored rather than ending the program; errors on anyone else's connection
// go to the handler that was there before. The trap outlives every static
// object, since drivers close their connections from static destructors.
#pragma once

struct _XDisplay;

// Null when there is no X server. The connection is trapped.
_XDisplay* open_input_display();
void close_input_display(_XDisplay* display);

// A connection made elsewhere (SDL's) whose errors are ours too, from now
// until it is forgotten; forget it only once it is closed.
void trap_x_errors(_XDisplay* display);
void forget_x_errors(_XDisplay* display);
