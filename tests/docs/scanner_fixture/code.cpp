// Shapes of definitions and calls the road scanner must read right.
#include "code.h"

namespace Facade {

void step();
void run() { step(); }

}  // namespace Facade

int Machine::frame(int n) {
  // A comment naming skipped(), which is no call.
  if (n > 0) {
    Facade::run();
  }
  return helper<int>(n);
}

bool
Machine::late_brace(int n)
{
  return n > 0;
}

[[nodiscard]] int Machine::attributed(int n) { return helper<int>(n); }

void free_function() { Machine().frame(1); }

// The video chip's call moved out; the others of the same name stay.
void Machine::power() {
  bus.power();
  cpu.power();
}

// A call of the same name on an object of another class.
void Machine::show() { recorder.present(); }

// Through an interface, and on what a function returns.
void Machine::show_through() {
  display->present();
  relay().send(1);
}

// A member of a member: the recorder the drivers hold, not the machine's
// own screen.
void Machine::show_driver() { drivers.screen->present(); }

// Through a member's interface, and on a member of this.
void Machine::show_chain() { drivers.display->present(); }
void Machine::show_own() { this->screen.present(); }

// A local that hides the member of its name.
void Machine::show_local() {
  Recorder screen;
  screen.present();
}

// Calls that never run, beside two that do.
void Machine::dead() {
  if (false) if_false();
  if (0) {
    if_zero();
  }
  /* commented(); */
#if 0
  disabled();
#else
  enabled();
#endif
  const char* text = "quoted() {";
  const char* raw = R"(raw_quoted() })";
  const char brace = '{';
  if (!text || !raw || !brace) return;
  kept();
  return;
  after_return();
}

void Machine::walk() {
  for (Bus* b : buses) b->power();
}

// A member the class inherits, called bare.
void Relay::forward() { send(1); }

// What sets the pointer Relay::send calls.
void Relay::aim(void (*to)(int)) { target = to; }
