// Shapes of definitions the road scanner must tell apart (a default body
// before the class that overrides it), and the classes calls are made on.
class Base {
 public:
  virtual void send(int) {}
};

class Relay final : public Base {
 public:
  void send(int value) override {
    if (target) target(value);
  }
  void forward();
  void aim(void (*to)(int));
  void (*target)(int) = nullptr;
};

class Display {
 public:
  virtual void present() = 0;
};

class Screen : public Display {
 public:
  void present() override;
};

class Recorder {
 public:
  void present();
};

struct Drivers {
  Recorder* screen = nullptr;  // named like the machine's own screen
  Display* display = nullptr;
};

struct Bus {
  void power();
};
struct Cpu {
  void power();
};
struct Vdp {
  void power();
};

class Machine {
 public:
  int frame(int n);
  bool late_brace(int n);
  int attributed(int n);
  void power();
  void show();
  void show_through();
  void show_driver();
  void show_chain();
  void show_own();
  void show_local();
  void dead();
  void walk();

 private:
  Relay& relay();
  Bus bus;
  Cpu cpu;
  Vdp vdp;
  Recorder recorder;
  Screen screen;
  Drivers drivers;
  Display* display = nullptr;
  Bus* buses[2] = {};
};
