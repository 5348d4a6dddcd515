// The program's poll road in small, and each break of it the road test must
// report, beside the code it breaks.
#include "callbacks.h"

namespace Facade {

void set_poll(PollFn function) { pointers.poll = function; }
void set_state(PollFn function) { pointers.state = function; }
void keep(PollFn function) { (void)function; }  // sets nothing
void clear_poll() { pointers.poll = nullptr; }

}  // namespace Facade

namespace {

void poll_callback() { Host::instance->input_poll(); }
void other_callback() {}

}  // namespace

void Host::init() { Facade::set_poll(poll_callback); }
// The callback never registered.
void Host::init_null() { Facade::set_poll(nullptr); }
void Host::init_other() { Facade::set_poll(other_callback); }
void Host::init_state() { Facade::set_state(poll_callback); }

void Host::input_poll() {
  input.poll();
  input.update();
}

// The pad reads the last frame's keys.
void Host::swapped() {
  input.update();
  input.poll();
}

void Host::poll_gone() { input.update(); }

void Host::poll_caught() {
  try {
    input.update();
  } catch (...) {
    input.poll();
  }
}

void Host::poll_in_switch() {
  switch (0) {
    case 1: input.poll(); break;
    default: input.update();
  }
}

void Host::poll_by_switch() {
  switch (1) {
    case 0: input.update(); break;
    case 1: input.poll(); break;
    case 2: input.update();
  }
}

void Host::poll_after_throw() {
  input.update();
  throw 1;
  input.poll();
}

void Manager::poll() { read(); }

void Chip::power() { create(Entry<Chip>::bind(*this)); }
void Chip::main() { step(); }

Registration::Registration(Host& host) { host.init(); }
void Ring::open() { registration_.emplace(host); }
void Ring::open_other() { other_.emplace(host); }
