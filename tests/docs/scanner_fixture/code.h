// Shapes of definitions the road scanner must tell apart: a default body
// before the class that overrides it.
class Base {
 public:
  virtual void send(int) {}
};

class Relay final : public Base {
 public:
  void send(int value) override {
    if (target) target(value);
  }
  void (*target)(int) = nullptr;
};
