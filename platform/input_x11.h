// The library's and the drivers' own X server connections, and the trap for
// their errors. An X error on one of them (a request about a window that
// vanished: the host destroyed it, or closed its own connection first) is
// ignored rather than ending the program; errors on anyone else's connection
// go to the handler that was there before. The trap outlives every static
// object, since drivers close their connections from static destructors.
//
// The X server gone (it crashed, the session ended), Xlib would end the
// process from whichever thread met it first, one reading the pointer too,
// while the program ends on its own connection: two exits at once. An own
// connection that breaks only goes dead instead: its requests, from any
// thread, return without an answer (what a reply would hold is not to be
// read then), it can still be closed, and its owner may ask whether it is
// lost.
#pragma once

struct _XDisplay;

// Null when there is no X server. The connection is trapped.
_XDisplay* open_input_display();
void close_input_display(_XDisplay* display);
// Whether the server of a connection from open_input_display went away.
bool input_display_lost(_XDisplay* display);

// A connection made elsewhere (SDL's) whose errors are ours too, from now
// until it is forgotten; forget it only once it is closed.
void trap_x_errors(_XDisplay* display);
void forget_x_errors(_XDisplay* display);
