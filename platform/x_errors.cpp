/*
 * Runs requests with a recording error handler in place, so X errors become a false result.
 */
#include "platform/x_errors.h"

#include <X11/Xlib.h>

namespace {

bool x_error_seen = false;
int record_x_error(Display*, XErrorEvent*) {
  x_error_seen = true;
  return 0;
}

}  // namespace

bool without_x_errors(Display* display, const std::function<bool()>& requests) {
  // Syncing before and after counts only these requests' errors.
  XSync(display, False);
  x_error_seen = false;
  auto previous = XSetErrorHandler(record_x_error);
  bool done = requests();
  XSync(display, False);
  XSetErrorHandler(previous);
  return done && !x_error_seen;
}
