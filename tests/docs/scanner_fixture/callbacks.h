// A core that calls its host back through pointers the host sets, as the
// program's does, and the host's poll as each break of the road test's list
// leaves it.
#pragma once

#include <optional>

using PollFn = void (*)();

class Interface {
 public:
  virtual void input_poll() {}
};

class Pointers final : public Interface {
 public:
  void input_poll() override {
    if (poll) poll();
  }
  PollFn poll = nullptr;
  PollFn state = nullptr;
};

extern Pointers pointers;

namespace Facade {
void set_poll(PollFn function);
void set_state(PollFn function);
void keep(PollFn function);
void clear_poll();
}  // namespace Facade

class Manager {
 public:
  void poll();
  void update();
};

class Host {
 public:
  static Host* instance;
  void init();
  void init_null();
  void init_other();
  void init_state();
  void input_poll();
  void swapped();
  void poll_gone();
  void poll_caught();
  void poll_in_switch();
  void poll_by_switch();
  void poll_after_throw();
  Manager input;
};

// A co-thread made with an entry that names its chip, and a registration
// made by the constructor of an object kept for it.
class Processor {
 public:
  bool create(PollFn entry);
};

template <class Chip>
struct Entry {
  static PollFn bind(Chip& chip);
};

class Chip final : public Processor {
 public:
  void power();
  void main();
};

class Registration {
 public:
  explicit Registration(Host& host);
};

class Other {
 public:
  explicit Other(Host& host);
};

class Ring {
 public:
  void open();
  void open_other();
  Host& host;
  std::optional<Registration> registration_;
  std::optional<Other> other_;
};
