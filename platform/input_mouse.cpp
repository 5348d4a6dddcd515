#include "platform/input_mouse.h"

#include "platform/input_x11.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace {

enum class Command { Idle, Read, Discard, Grab, Ungrab, Grabbed, Quit };

// The driver's button order (left, right, middle, then the side buttons) from
// X's (1 left, 2 middle, 3 right, 4-7 the wheels, 8 on the side buttons).
int button_index(int x_button) {
  switch (x_button) {
    case 1: return 0;
    case 3: return 1;
    case 2: return 2;
    default: return x_button >= 8 && x_button <= 12 ? x_button - 5 : -1;
  }
}

struct Valuator {
  bool absolute = false;
  double min = 0, max = 0;
  int scroll = 0;  // XIScrollTypeVertical or XIScrollTypeHorizontal
  double increment = 0;
  bool has_last = false;
  double last = 0;
};

std::int32_t take_whole(double& acc) {
  const double whole = std::trunc(acc);
  acc -= whole;
  return static_cast<std::int32_t>(std::fmax(INT32_MIN, std::fmin(INT32_MAX, whole)));
}

}  // namespace

// Owns its own connection and a thread that follows it, so that the focus is
// watched (and a grab let go) even while nobody reads the mouse.
class X11Mouse::Worker {
public:
  ~Worker();
  bool start(unsigned long window);
  bool call(Command command, bool exclusive, MouseReading* out);

private:
  void run();
  void drain();
  void handle(XEvent& event);
  void handle_raw(const XIRawEvent& raw);
  void load_devices();
  Window top_level(Window w);
  bool foreground();
  bool grab();
  void ungrab();
  void discard();

  Display* display_ = nullptr;
  int xi_opcode_ = 0;
  Window root_ = 0;
  Window window_ = 0;
  Cursor blank_ = 0;
  int wake_[2] = {-1, -1};
  std::thread thread_;

  // Worker thread only.
  std::map<int, std::vector<Valuator>> devices_;
  double dx_ = 0, dy_ = 0, wheel_ = 0;
  int held_[8] = {};
  bool grabbed_ = false;

  // The call in progress.
  std::mutex lock_;
  std::condition_variable done_cv_;
  Command command_ = Command::Idle;
  bool exclusive_ = false;
  bool done_ = false;
  bool result_ = false;
  MouseReading reading_;
};

X11Mouse::Worker::~Worker() {
  if (thread_.joinable()) {
    call(Command::Quit, false, nullptr);
    thread_.join();
  }
  if (display_ && blank_)
    XFreeCursor(display_, blank_);
  close_input_display(display_);
  for (int fd : wake_)
    if (fd >= 0)
      ::close(fd);
}

bool X11Mouse::Worker::start(unsigned long window) {
  display_ = open_input_display();
  if (!display_)
    return false;
  int event, error;
  if (!XQueryExtension(display_, "XInputExtension", &xi_opcode_, &event, &error))
    return false;
  int major = 2, minor = 2;
  if (XIQueryVersion(display_, &major, &minor) != Success || major < 2 || (major == 2 && minor < 1))
    return false;
  if (pipe2(wake_, O_CLOEXEC) != 0)
    return false;

  root_ = DefaultRootWindow(display_);
  window_ = window;
  unsigned char raw_bits[XIMaskLen(XI_LASTEVENT)] = {};
  XISetMask(raw_bits, XI_RawMotion);
  XISetMask(raw_bits, XI_RawButtonPress);
  XISetMask(raw_bits, XI_RawButtonRelease);
  unsigned char hierarchy_bits[XIMaskLen(XI_LASTEVENT)] = {};
  XISetMask(hierarchy_bits, XI_HierarchyChanged);
  XIEventMask masks[2] = {{XIAllMasterDevices, sizeof raw_bits, raw_bits},
                          {XIAllDevices, sizeof hierarchy_bits, hierarchy_bits}};
  XISelectEvents(display_, root_, masks, 2);
  if (window_)
    XSelectInput(display_, window_, FocusChangeMask | StructureNotifyMask);

  static const char empty[1] = {0};
  const Pixmap pixmap = XCreateBitmapFromData(display_, root_, empty, 1, 1);
  XColor black{};
  blank_ = XCreatePixmapCursor(display_, pixmap, pixmap, &black, &black, 0, 0);
  XFreePixmap(display_, pixmap);

  load_devices();
  XSync(display_, False);
  thread_ = std::thread([this] { run(); });
  return true;
}

bool X11Mouse::Worker::call(Command command, bool exclusive, MouseReading* out) {
  std::unique_lock<std::mutex> hold(lock_);
  command_ = command;
  exclusive_ = exclusive;
  done_ = false;
  const char wake = 1;
  if (::write(wake_[1], &wake, 1) != 1)
    return false;
  done_cv_.wait(hold, [this] { return done_; });
  if (out)
    *out = reading_;
  return result_;
}

void X11Mouse::Worker::run() {
  for (;;) {
    drain();
    pollfd fds[2] = {{ConnectionNumber(display_), POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0)
      continue;
    if (!(fds[1].revents & POLLIN))
      continue;
    char wake;
    if (::read(wake_[0], &wake, 1) != 1)
      continue;
    std::unique_lock<std::mutex> hold(lock_);
    bool result = true;
    switch (command_) {
      case Command::Read:
        // Everything the server did before this call is in by the sync.
        XSync(display_, False);
        drain();
        result = !exclusive_ || grabbed_;
        if (result) {
          reading_.dx = take_whole(dx_);
          reading_.dy = take_whole(dy_);
          reading_.wheel = take_whole(wheel_);
          for (int b = 0; b < 8; ++b)
            reading_.buttons[b] = held_[b] > 0 ? 0x80 : 0;
        } else {
          discard();
        }
        break;
      case Command::Discard: XSync(display_, False); drain(); discard(); break;
      case Command::Grab: result = grab(); break;
      case Command::Ungrab: ungrab(); break;
      case Command::Grabbed: drain(); result = grabbed_; break;
      case Command::Quit: ungrab(); break;
      case Command::Idle: break;
    }
    const bool quit = command_ == Command::Quit;
    command_ = Command::Idle;
    result_ = result;
    done_ = true;
    hold.unlock();
    done_cv_.notify_all();
    if (quit)
      return;
  }
}

void X11Mouse::Worker::drain() {
  while (XPending(display_)) {
    XEvent event;
    XNextEvent(display_, &event);
    handle(event);
  }
}

void X11Mouse::Worker::handle(XEvent& event) {
  if (event.type == GenericEvent && event.xcookie.extension == xi_opcode_) {
    if (XGetEventData(display_, &event.xcookie)) {
      if (event.xcookie.evtype == XI_HierarchyChanged)
        load_devices();
      else
        handle_raw(*static_cast<const XIRawEvent*>(event.xcookie.data));
      XFreeEventData(display_, &event.xcookie);
    }
    return;
  }
  switch (event.type) {
    case FocusOut:
    case FocusIn:
      if (grabbed_ && !foreground())
        ungrab();
      break;
    case UnmapNotify:
    case DestroyNotify:
      grabbed_ = false;  // the server lets go of a grab on a hidden window
      break;
  }
}

void X11Mouse::Worker::handle_raw(const XIRawEvent& raw) {
  if (raw.evtype == XI_RawButtonPress || raw.evtype == XI_RawButtonRelease) {
    // Wheel clicks made up from smooth scrolling are counted from the
    // scroll valuators instead.
    if (raw.flags & XIPointerEmulated)
      return;
    const bool press = raw.evtype == XI_RawButtonPress;
    if (raw.detail == 4 || raw.detail == 5) {
      if (press)
        wheel_ += raw.detail == 4 ? 120 : -120;
      return;
    }
    const int b = button_index(raw.detail);
    if (b >= 0)
      held_[b] = press ? held_[b] + 1 : (held_[b] > 0 ? held_[b] - 1 : 0);
    return;
  }
  if (raw.evtype != XI_RawMotion)
    return;
  auto device = devices_.find(raw.sourceid);
  const double* value = raw.raw_values;
  for (int i = 0; i < raw.valuators.mask_len * 8; ++i) {
    if (!XIMaskIsSet(raw.valuators.mask, i))
      continue;
    double delta = *value++;
    Valuator* v = nullptr;
    if (device != devices_.end() && i < static_cast<int>(device->second.size()))
      v = &device->second[i];
    if (v && v->absolute) {
      const double at = delta;
      delta = v->has_last ? at - v->last : 0;
      v->last = at;
      v->has_last = true;
      if (i < 2 && !v->scroll && v->max > v->min) {
        const int extent = i == 0 ? DisplayWidth(display_, DefaultScreen(display_))
                                  : DisplayHeight(display_, DefaultScreen(display_));
        delta *= extent / (v->max - v->min);
      }
    }
    if (v && v->scroll) {
      if (v->scroll == XIScrollTypeVertical && v->increment != 0)
        wheel_ -= delta / v->increment * 120;
    } else if (i == 0) {
      dx_ += delta;
    } else if (i == 1) {
      dy_ += delta;
    }
  }
}

void X11Mouse::Worker::load_devices() {
  devices_.clear();
  int count = 0;
  XIDeviceInfo* info = XIQueryDevice(display_, XIAllDevices, &count);
  if (!info)
    return;
  for (int d = 0; d < count; ++d) {
    std::vector<Valuator>& valuators = devices_[info[d].deviceid];
    for (int c = 0; c < info[d].num_classes; ++c) {
      const XIAnyClassInfo* any = info[d].classes[c];
      if (any->type == XIValuatorClass) {
        const auto* vc = reinterpret_cast<const XIValuatorClassInfo*>(any);
        if (vc->number >= static_cast<int>(valuators.size()))
          valuators.resize(vc->number + 1);
        valuators[vc->number].absolute = vc->mode == XIModeAbsolute;
        valuators[vc->number].min = vc->min;
        valuators[vc->number].max = vc->max;
      }
    }
    for (int c = 0; c < info[d].num_classes; ++c) {
      const XIAnyClassInfo* any = info[d].classes[c];
      if (any->type == XIScrollClass) {
        const auto* sc = reinterpret_cast<const XIScrollClassInfo*>(any);
        if (sc->number >= static_cast<int>(valuators.size()))
          valuators.resize(sc->number + 1);
        valuators[sc->number].scroll = sc->scroll_type;
        valuators[sc->number].increment = sc->increment;
      }
    }
  }
  XIFreeDeviceInfo(info);
}

// The window's ancestor just below the root (its frame under a window
// manager); 0 when the window is gone.
Window X11Mouse::Worker::top_level(Window w) {
  while (w && w != root_) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, w, &root, &parent, &children, &count))
      return 0;
    if (children)
      XFree(children);
    if (parent == root)
      return w;
    w = parent;
  }
  return 0;
}

bool X11Mouse::Worker::foreground() {
  const Window own = top_level(window_);
  if (!own)
    return false;
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(display_, &focus, &revert);
  if (focus == PointerRoot) {
    Window root, child;
    int rx, ry, wx, wy;
    unsigned mask;
    return XQueryPointer(display_, root_, &root, &child, &rx, &ry, &wx, &wy, &mask) && child == own;
  }
  return focus != None && top_level(focus) == own;
}

bool X11Mouse::Worker::grab() {
  if (!grabbed_ && foreground()) {
    grabbed_ = XGrabPointer(display_, window_, False,
                            ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                            GrabModeAsync, window_, blank_, CurrentTime) == GrabSuccess;
  }
  XSync(display_, False);
  drain();
  discard();
  return grabbed_;
}

void X11Mouse::Worker::ungrab() {
  if (!grabbed_)
    return;
  XUngrabPointer(display_, CurrentTime);
  XSync(display_, False);
  grabbed_ = false;
}

void X11Mouse::Worker::discard() {
  dx_ = dy_ = wheel_ = 0;
}

X11Mouse::X11Mouse() = default;
X11Mouse::~X11Mouse() = default;

bool X11Mouse::open(unsigned long window) {
  close();
  auto worker = std::make_unique<Worker>();
  if (!worker->start(window))
    return false;
  worker_ = std::move(worker);
  return true;
}

void X11Mouse::close() {
  worker_.reset();
  exclusive_ = false;
}

bool X11Mouse::acquire() {
  if (!worker_)
    return false;
  return !exclusive_ || worker_->call(Command::Grab, exclusive_, nullptr);
}

void X11Mouse::unacquire() {
  if (worker_)
    worker_->call(Command::Ungrab, exclusive_, nullptr);
}

bool X11Mouse::read(MouseReading& out) {
  return worker_ && worker_->call(Command::Read, exclusive_, &out);
}

bool X11Mouse::grabbed() {
  return worker_ && worker_->call(Command::Grabbed, exclusive_, nullptr);
}
