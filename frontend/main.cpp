#include <cstdio>
#include <string>

#include "frontend/app.h"
#include "frontend/support/exception.h"
#include "frontend/support/graphical_session.h"

// The App is never deleted: the windows and drivers live until the process
// ends.
int main(int argc, char** argv) {
  // Before the App: Qt cannot start without a display.
  const std::string missing = missing_graphical_session();
  if (!missing.empty()) {
    std::fprintf(stderr, "%s\n", missing.c_str());
    return 1;
  }
  try {
    App* app = new App(argc, argv);
    app->init();
    return app->run();
  } catch (const Exception& e) {
    return e.show() ? 1 : 0;
  }
}
