/*
 * Drives the pointer and keyboard through XTest on the display XOpenDisplay(nullptr) opens. Each
 * action ends in XSync, so its events have reached the server before it returns. type presses and
 * releases each character's key in turn, wrapped in the left Shift when the character needs it.
 */
#include "tests/support/x_user.h"

// Last: Xlib's macros (None, Bool) would clash with Qt's names.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

XUser::XUser() : display_(XOpenDisplay(nullptr)) {
  int event, error, major, minor;
  ready_ = display_ && XTestQueryExtension(display_, &event, &error, &major, &minor);
}

XUser::~XUser() {
  if (display_) XCloseDisplay(display_);
}

void XUser::flush() { XSync(display_, False); }

void XUser::move_to(QPoint global) {
  XTestFakeMotionEvent(display_, DefaultScreen(display_), global.x(), global.y(), CurrentTime);
  flush();
}

void XUser::button(bool down) {
  XTestFakeButtonEvent(display_, 1, down, CurrentTime);
  flush();
}

void XUser::click(QPoint global) {
  move_to(global);
  button(true);
  button(false);
}

void XUser::key(const char* name, bool down) {
  XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, XStringToKeysym(name)), down, CurrentTime);
  flush();
}

void XUser::type(const QString& text) {
  const KeyCode shift = XKeysymToKeycode(display_, XK_Shift_L);
  for (const QChar c : text) {
    const KeySym sym = c.unicode();  // Latin-1 key symbols are their characters
    const KeyCode code = XKeysymToKeycode(display_, sym);
    // Level 0 of a key is its unshifted symbol: 'a' matches it and is sent alone, while 'A' or ':'
    // does not match and is sent under Shift.
    const bool shifted = XkbKeycodeToKeysym(display_, code, 0, 0) != sym;
    if (shifted) XTestFakeKeyEvent(display_, shift, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    if (shifted) XTestFakeKeyEvent(display_, shift, False, CurrentTime);
    flush();
  }
}
