#include "frontend/app.h"
#include "frontend/support/exception.h"

// The App is never deleted: the windows and drivers live until the process
// ends.
int main(int argc, char** argv) {
  try {
    App* app = new App(argc, argv);
    app->init();
    return app->run();
  } catch (const Exception& e) {
    return e.show() ? 1 : 0;
  }
}
