// Roads whose rows must join up, and steps the build may leave out.
#include "code.h"
#include "roads.h"

namespace Road {

Display* display();
void middle();
void begin() { middle(); }
void middle() { end(); }
void end() { display()->present(); }
void side() { guarded(); }

}  // namespace Road

void Screen::present() { flip(); }
void on_target(int) { answer(); }

namespace Stale {

void begin() { check(); }
void middle() { end(); }

}  // namespace Stale

namespace Order {

void begin() { middle(); }
void middle() { end(); }
void end() { finish(); }

}  // namespace Order

// A definition of old kept above the live one.
#ifdef VANTREL_OLD_TICK
void Machine::tick() { old_tick(); }
#else
void Machine::tick() { new_tick(); }
#endif

// Two overloads: the page names which.
void Machine::load(int slot) { load_slot(slot); }
void Machine::load(const char* path) { load_file(path); }

// Steps that only some builds take, beside those every build takes.
void Machine::draw() {
#ifdef VANTREL_DEBUG_DRAW
  trace();
#endif
  paint();
#if defined(VANTREL_FAST)
  fast_path();
#else
  slow_path();
#endif
#if 1
  always();
#endif
}

// Where on_target is registered, through the pointer Relay::send calls.
void hook(Relay& relay) { relay.aim(on_target); }
