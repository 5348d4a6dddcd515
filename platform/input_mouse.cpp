/*
 * Reads every pointing device through XInput 2 raw events on one X connection and, for exclusive
 * use, holds a pointer grab from a second connection driven by a background thread. X11Mouse owns
 * a Connection, which owns a PointerGrab. read and acquire call gather to pull pending raw events
 * into fractional accumulators and button counts, and take then hands out whole units. Only the
 * grab thread touches the grab connection: callers post a command through a pipe and wait on a
 * condition variable for its result, while the thread also watches focus and map events so it can
 * let go on its own.
 */
#include "platform/input_mouse.h"

#include "platform/input_x11.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace {

enum class Command { Idle, Grab, Ungrab, Quit };

// The driver's button order (left, right, middle, then the side buttons) from
// X's (1 left, 2 middle, 3 right, 4-7 the wheels, 8 on the side buttons).
int button_index(int x_button) {
  // Example: X button 9 gives 4 and 12 gives 7; wheel buttons 4 to 7 and anything above 12 give
  // -1, so at most eight slots are filled.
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

// Moves the whole part out of the accumulator and keeps the fraction for the next reading,
// truncating toward zero: 2.7 gives 2 and leaves 0.7, and -1.5 gives -1 and leaves -0.5. The
// result is clamped to the int32 range.
std::int32_t take_whole(double& acc) {
  const double whole = std::trunc(acc);
  acc -= whole;
  return static_cast<std::int32_t>(std::fmax(INT32_MIN, std::fmin(INT32_MAX, whole)));
}

// Holds the pointer for the window on a connection of its own, followed by a
// thread, so that the grab is let go the moment the window loses the focus,
// even while nobody reads the mouse. The X server gone, the thread ends and
// every later call answers at once: nothing is grabbed.
class PointerGrab {
 public:
  ~PointerGrab();
  bool start(unsigned long window);
  bool grab() { return call(Command::Grab); }
  void ungrab() { call(Command::Ungrab); }
  bool grabbed() const { return grabbed_.load(std::memory_order_acquire); }

 private:
  bool call(Command command);
  void run();
  // The connection is lost: no call waits on the thread any more.
  void end();
  void drain();
  Window top_level(Window w);
  bool foreground();
  bool take();
  void let_go();

  Display* display_ = nullptr;
  Window root_ = 0;
  Window window_ = 0;
  Cursor blank_ = 0;
  int wake_[2] = {-1, -1};
  std::thread thread_;
  std::atomic<bool> grabbed_{false};

  // The call in progress.
  std::mutex lock_;
  std::condition_variable done_cv_;
  Command command_ = Command::Idle;
  bool done_ = false;
  bool result_ = false;
  bool ended_ = false;
};

// Quit makes the thread let go of any grab before it returns, so the cursor and the connection are
// freed only after the thread has stopped using them.
PointerGrab::~PointerGrab() {
  if (thread_.joinable()) {
    call(Command::Quit);
    thread_.join();
  }
  if (display_ && blank_) XFreeCursor(display_, blank_);
  close_input_display(display_);
  for (int fd : wake_)
    if (fd >= 0) ::close(fd);
}

bool PointerGrab::start(unsigned long window) {
  display_ = open_input_display();
  if (!display_ || pipe2(wake_, O_CLOEXEC) != 0) return false;
  root_ = DefaultRootWindow(display_);
  window_ = window;
  // Focus and structure events come in on this connection, so drain can react when the window
  // loses the focus or is unmapped.
  if (window_) XSelectInput(display_, window_, FocusChangeMask | StructureNotifyMask);
  static const char empty[1] = {0};
  const Pixmap pixmap = XCreateBitmapFromData(display_, root_, empty, 1, 1);
  XColor black{};
  blank_ = XCreatePixmapCursor(display_, pixmap, pixmap, &black, &black, 0, 0);
  XFreePixmap(display_, pixmap);
  XSync(display_, False);
  thread_ = std::thread([this] { run(); });
  return true;
}

// lock_ stays held while the command is posted, so only one command is in flight at a time. The
// wait releases the lock, which lets the thread take it after reading the wake byte. Returns false
// at once after end, or when the pipe write fails.
bool PointerGrab::call(Command command) {
  std::unique_lock<std::mutex> hold(lock_);
  if (ended_) return false;
  command_ = command;
  done_ = false;
  const char wake = 1;
  if (::write(wake_[1], &wake, 1) != 1) return false;
  done_cv_.wait(hold, [this] { return done_; });
  return result_;
}

void PointerGrab::run() {
  for (;;) {
    drain();
    if (input_display_lost(display_)) return end();
    pollfd fds[2] = {{ConnectionNumber(display_), POLLIN, 0}, {wake_[0], POLLIN, 0}};
    // Only a wake byte leads to a command. Activity on the X socket just loops back to drain, so a
    // focus loss is handled even when no call comes in.
    if (poll(fds, 2, -1) < 0 || !(fds[1].revents & POLLIN)) continue;
    char wake;
    if (::read(wake_[0], &wake, 1) != 1) continue;
    std::unique_lock<std::mutex> hold(lock_);
    const Command command = command_;
    // Ungrab and Quit both let go and report true; only Grab can report false.
    result_ = command == Command::Grab ? take() : (let_go(), true);
    command_ = Command::Idle;
    done_ = true;
    hold.unlock();
    done_cv_.notify_all();
    if (command == Command::Quit) return;
  }
}

// Every later call now fails, and a caller that is already waiting is released with false.
void PointerGrab::end() {
  grabbed_ = false;
  {
    std::lock_guard<std::mutex> hold(lock_);
    ended_ = true;
    done_ = true;
    result_ = false;
  }
  done_cv_.notify_all();
}

void PointerGrab::drain() {
  while (XPending(display_)) {
    XEvent event;
    XNextEvent(display_, &event);
    switch (event.type) {
      case FocusOut:
      case FocusIn:
        if (grabbed() && !foreground()) let_go();
        break;
      case UnmapNotify:
      case DestroyNotify:
        grabbed_ = false;  // the server lets go of a grab on a hidden window
        break;
    }
  }
}

// The window's ancestor just below the root (its frame under a window
// manager); 0 when the window is gone.
Window PointerGrab::top_level(Window w) {
  // Example: a window W inside a frame F on the root. W's parent is F, not the root, so the walk
  // moves on to F; F's parent is the root, so F is returned. A failing query, or starting at the
  // root, gives 0.
  while (w && w != root_) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, w, &root, &parent, &children, &count)) return 0;
    if (children) XFree(children);
    if (parent == root) return w;
    w = parent;
  }
  return 0;
}

// Under PointerRoot focus the keyboard follows the pointer, so the window counts as foreground
// when the root's child under the pointer is its top level. Otherwise the focus window must share
// its top level.
bool PointerGrab::foreground() {
  const Window own = top_level(window_);
  if (!own) return false;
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

// Drains first, so a focus change already queued is seen before grabbing. The pointer is confined
// to the window and shown with blank_.
bool PointerGrab::take() {
  drain();
  if (!grabbed() && foreground()) {
    grabbed_ = XGrabPointer(display_, window_, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                            GrabModeAsync, GrabModeAsync, window_, blank_, CurrentTime) == GrabSuccess;
  }
  return grabbed();
}

void PointerGrab::let_go() {
  if (!grabbed()) return;
  XUngrabPointer(display_, CurrentTime);
  XSync(display_, False);
  grabbed_ = false;
}

}  // namespace

// Raw events of every pointing device, gathered on the reading thread, and
// the grab for exclusive use.
class X11Mouse::Connection {
 public:
  ~Connection() { close_input_display(display_); }
  bool start(unsigned long window);
  // Takes in everything the server did before this call.
  void gather();
  void take(MouseReading& out);
  void discard() { dx_ = dy_ = wheel_ = 0; }
  PointerGrab grab;

 private:
  void handle_raw(const XIRawEvent& raw);
  void load_devices();

  Display* display_ = nullptr;
  int xi_opcode_ = 0;
  std::map<int, std::vector<Valuator>> devices_;
  double dx_ = 0, dy_ = 0, wheel_ = 0;
  int held_[8] = {};
};

bool X11Mouse::Connection::start(unsigned long window) {
  display_ = open_input_display();
  if (!display_) return false;
  int event, error;
  if (!XQueryExtension(display_, "XInputExtension", &xi_opcode_, &event, &error)) return false;
  int major = 2, minor = 2;
  if (XIQueryVersion(display_, &major, &minor) != Success || major < 2 || (major == 2 && minor < 1)) return false;
  unsigned char raw_bits[XIMaskLen(XI_LASTEVENT)] = {};
  XISetMask(raw_bits, XI_RawMotion);
  XISetMask(raw_bits, XI_RawButtonPress);
  XISetMask(raw_bits, XI_RawButtonRelease);
  unsigned char hierarchy_bits[XIMaskLen(XI_LASTEVENT)] = {};
  XISetMask(hierarchy_bits, XI_HierarchyChanged);
  // Raw motion and button events are taken from master devices. Hierarchy changes are heard from
  // all devices, so the valuator table is rebuilt whenever devices come and go.
  XIEventMask masks[2] = {{XIAllMasterDevices, sizeof raw_bits, raw_bits},
                          {XIAllDevices, sizeof hierarchy_bits, hierarchy_bits}};
  XISelectEvents(display_, DefaultRootWindow(display_), masks, 2);
  load_devices();
  XSync(display_, False);
  // The grab starts even when window is 0; with no window, top_level gives 0, so it is never
  // foreground and never grabs.
  return grab.start(window);
}

void X11Mouse::Connection::gather() {
  XSync(display_, False);
  while (XPending(display_)) {
    XEvent event;
    XNextEvent(display_, &event);
    if (event.type != GenericEvent || event.xcookie.extension != xi_opcode_ || !XGetEventData(display_, &event.xcookie))
      continue;
    if (event.xcookie.evtype == XI_HierarchyChanged)
      load_devices();
    else
      handle_raw(*static_cast<const XIRawEvent*>(event.xcookie.data));
    XFreeEventData(display_, &event.xcookie);
  }
}

// A button reads as held while its press count is above zero.
void X11Mouse::Connection::take(MouseReading& out) {
  out.dx = take_whole(dx_);
  out.dy = take_whole(dy_);
  out.wheel = take_whole(wheel_);
  for (int b = 0; b < 8; ++b) out.buttons[b] = held_[b] > 0 ? 0x80 : 0;
}

void X11Mouse::Connection::handle_raw(const XIRawEvent& raw) {
  if (raw.evtype == XI_RawButtonPress || raw.evtype == XI_RawButtonRelease) {
    // Wheel clicks made up from smooth scrolling are counted from the
    // scroll valuators instead.
    if (raw.flags & XIPointerEmulated) return;
    const bool press = raw.evtype == XI_RawButtonPress;
    if (raw.detail == 4 || raw.detail == 5) {
      if (press) wheel_ += raw.detail == 4 ? 120 : -120;
      return;
    }
    const int b = button_index(raw.detail);
    // A count rather than a flag, so a button held on two devices stays held until both release
    // it; a stray release never takes the count below zero.
    if (b >= 0) held_[b] = press ? held_[b] + 1 : (held_[b] > 0 ? held_[b] - 1 : 0);
    return;
  }
  if (raw.evtype != XI_RawMotion) return;
  auto device = devices_.find(raw.sourceid);
  const double* value = raw.raw_values;
  // raw_values holds values only for the set mask bits, in order, so the pointer advances only on
  // those bits.
  for (int i = 0; i < raw.valuators.mask_len * 8; ++i) {
    if (!XIMaskIsSet(raw.valuators.mask, i)) continue;
    double delta = *value++;
    Valuator* v = nullptr;
    if (device != devices_.end() && i < static_cast<int>(device->second.size())) v = &device->second[i];
    // An absolute value becomes the change since the previous one, and the first value gives 0.
    // Axes 0 and 1 are then scaled from the device range to screen pixels: with a range of 0 to
    // 65535 on a screen 1920 pixels wide, a change of 655.35 becomes about 19.2.
    if (v && v->absolute) {
      const double at = delta;
      delta = v->has_last ? at - v->last : 0;
      v->last = at;
      v->has_last = true;
      if (i < 2 && !v->scroll && v->max > v->min) {
        const int extent =
            i == 0 ? DisplayWidth(display_, DefaultScreen(display_)) : DisplayHeight(display_, DefaultScreen(display_));
        delta *= extent / (v->max - v->min);
      }
    }
    if (v && v->scroll) {
      // Smooth scrolling counts 120 per increment with the sign reversed: with an increment of 15,
      // a delta of 7.5 lowers wheel_ by 60. Horizontal scrolling is dropped.
      if (v->scroll == XIScrollTypeVertical && v->increment != 0) wheel_ -= delta / v->increment * 120;
    } else if (i == 0) {
      dx_ += delta;
    } else if (i == 1) {
      dy_ += delta;
    }
  }
}

// Rebuilds the table from scratch. Each device's vector is indexed by valuator number, and a
// scroll class fills in the same entry as its valuator class.
void X11Mouse::Connection::load_devices() {
  devices_.clear();
  int count = 0;
  XIDeviceInfo* info = XIQueryDevice(display_, XIAllDevices, &count);
  if (!info) return;
  for (int d = 0; d < count; ++d) {
    std::vector<Valuator>& valuators = devices_[info[d].deviceid];
    for (int c = 0; c < info[d].num_classes; ++c) {
      const XIAnyClassInfo* any = info[d].classes[c];
      int number = -1;
      if (any->type == XIValuatorClass)
        number = reinterpret_cast<const XIValuatorClassInfo*>(any)->number;
      else if (any->type == XIScrollClass)
        number = reinterpret_cast<const XIScrollClassInfo*>(any)->number;
      if (number < 0) continue;
      if (number >= static_cast<int>(valuators.size())) valuators.resize(number + 1);
      Valuator& v = valuators[number];
      if (any->type == XIValuatorClass) {
        const auto* vc = reinterpret_cast<const XIValuatorClassInfo*>(any);
        v.absolute = vc->mode == XIModeAbsolute;
        v.min = vc->min;
        v.max = vc->max;
      } else {
        const auto* sc = reinterpret_cast<const XIScrollClassInfo*>(any);
        v.scroll = sc->scroll_type;
        v.increment = sc->increment;
      }
    }
  }
  XIFreeDeviceInfo(info);
}

X11Mouse::X11Mouse() = default;
X11Mouse::~X11Mouse() = default;

bool X11Mouse::open(unsigned long window) {
  close();
  auto connection = std::make_unique<Connection>();
  // The old connection is already closed, and the new one is kept only once it has fully started.
  if (!connection->start(window)) return false;
  connection_ = std::move(connection);
  return true;
}

void X11Mouse::close() {
  connection_.reset();
  exclusive_ = false;
}

bool X11Mouse::acquire() {
  if (!connection_) return false;
  if (!exclusive_) return true;
  const bool grabbed = connection_->grab.grab();
  // What moved before the grab is not the program's.
  connection_->gather();
  connection_->discard();
  return grabbed;
}

void X11Mouse::unacquire() {
  if (connection_) connection_->grab.ungrab();
}

bool X11Mouse::read(MouseReading& out) {
  if (!connection_) return false;
  connection_->gather();
  // In exclusive use nothing is reported while the grab is off, and whatever was gathered in the
  // meantime is thrown away.
  if (exclusive_ && !connection_->grab.grabbed()) {
    connection_->discard();
    return false;
  }
  connection_->take(out);
  return true;
}
