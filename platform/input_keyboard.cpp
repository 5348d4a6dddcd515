/*
 * Reads which keys are held straight from the X server. Open must come first: it maps each X
 * keycode to a scan code by the key's XKB name, or by an alias of it, and then keeps the display.
 * Read queries the server's keymap and sets 0x80 at each held key's scan code, returning false
 * only when not open.
 */
#include "platform/input_keyboard.h"

#include "platform/input_scan_codes.h"
#include "platform/input_x11.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <cstring>
#include <string_view>

namespace {

// The name sits in a fixed array that need not end in a NUL, so the length stops at the first NUL
// or at the array's end.
std::string_view key_name(const char (&name)[XkbKeyNameLength]) {
  return std::string_view(name, strnlen(name, XkbKeyNameLength));
}

}  // namespace

bool X11Keyboard::open() {
  close();
  Display* display = open_input_display();
  if (!display) return false;
  XkbDescPtr xkb = XkbGetMap(display, 0, XkbUseCoreKbd);
  if (!xkb || XkbGetNames(display, XkbKeyNamesMask | XkbKeyAliasesMask, xkb) != Success || !xkb->names ||
      !xkb->names->keys) {
    if (xkb) XkbFreeKeyboard(xkb, 0, True);
    close_input_display(display);
    return false;
  }
  scan_codes_.fill(0);
  // Keycodes past 255 are skipped: the table and X's key bitmap both hold 256.
  for (int code = xkb->min_key_code; code <= xkb->max_key_code && code < 256; ++code) {
    const std::string_view name = key_name(xkb->names->keys[code].name);
    unsigned scan = scan_code_for_key_name(name);
    // A key may carry a name we do not know under one we do.
    for (int a = 0; scan == 0 && a < xkb->names->num_key_aliases; ++a) {
      const XkbKeyAliasRec& alias = xkb->names->key_aliases[a];
      if (key_name(alias.real) == name) scan = scan_code_for_key_name(key_name(alias.alias));
    }
    scan_codes_[code] = static_cast<std::uint8_t>(scan);
  }
  XkbFreeKeyboard(xkb, 0, True);
  display_ = display;
  return true;
}

void X11Keyboard::close() {
  close_input_display(display_);
  display_ = nullptr;
}

bool X11Keyboard::read(std::uint8_t keys[256]) {
  if (!display_) return false;
  char down[32];
  XQueryKeymap(display_, down);
  std::memset(keys, 0, 256);
  // The server gone, Xlib hands over whatever its reply's place held.
  if (input_display_lost(display_)) return true;
  for (unsigned code = 0; code < 256; ++code)
    if (down[code / 8] & (1 << (code % 8)))
      if (const unsigned scan = scan_codes_[code]) keys[scan] = 0x80;
  return true;
}
