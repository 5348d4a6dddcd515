/*
 * Checks before Qt starts whether an X display can be opened, returning empty when it can or
 * another platform is named, else the message for the user.
 */
#include "frontend/support/graphical_session.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <cstring>

std::string missing_graphical_session() {
  // Another platform (the tests' offscreen one, Wayland) is Qt's to judge.
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  // Any value beginning with xcb still goes on to the display check.
  if (platform && *platform && std::strncmp(platform, "xcb", 3) != 0) return {};
  if (Display* display = XOpenDisplay(nullptr)) {
    XCloseDisplay(display);
    return {};
  }
  const char* name = std::getenv("DISPLAY");
  return std::string("Vantrel needs a graphical session: no X display could be opened (") +
         (name && *name ? std::string("DISPLAY is ") + name : std::string("DISPLAY is not set")) + ").";
}
