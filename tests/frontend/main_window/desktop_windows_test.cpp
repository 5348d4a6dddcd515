// The real program's windows as a desktop (Xvfb with openbox) handles them,
// on the screen size given in VANTREL_TEST_SCREEN (such as "800x600x24"):
// - the configuration window's first opening, beside a main window in the
//   lower right corner: its whole frame inside the work area, every text of
//   the input page whole;
// - a waiting game (the configuration window or another program active)
//   shows its last picture again wherever a screen is uncovered, windowed,
//   in fullscreen and on both linked screens, and shows a brightness or
//   scanline change on it at once; so does a game after a menu was open;
// - the window manager's own fullscreen request does what Alt+Return does
//   where that switches, and is taken back where not; a maximise request
//   never leaves a window larger than its picture.
// Screenshots go to test-output/desktop_windows/<screen>/.
#include <gtest/gtest.h>
#include <QCheckBox>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSlider>

#include <cstdlib>
#include <functional>

#include "frontend/config_window/cgui.h"
#include "frontend/emulation/emu_host.h"
#include "frontend/main_window/mgui.h"
#include "frontend/settings/settings.h"
#include "tests/support/desktop_program.h"

// Last: Xlib's macros clash with Qt's and the program's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

const QString hello_world = QStringLiteral(VANTREL_TESTROMS "/sms/HelloWorld.sms");
const char* screen_size() {
  const char* size = std::getenv("VANTREL_TEST_SCREEN");
  return size ? size : "1280x1024x24";
}

// What a picture shows, coarsely: how many of its pixels are lit, and the
// box around them.
struct Lit {
  int count = 0;
  QRect box;
  int mean_gray = 0;  // over the whole picture
};

Lit lit(const QImage& picture) {
  Lit result;
  long long gray = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const int g = qGray(picture.pixel(x, y));
      gray += g;
      if (g <= 48) continue;
      ++result.count;
      result.box |= QRect(x, y, 1, 1);
    }
  const long long area = static_cast<long long>(picture.width()) * picture.height();
  result.mean_gray = area ? static_cast<int>(gray / area) : 0;
  return result;
}

// A request to the window manager about a window's state, as wmctrl sends
// it: `add` 1 adds the states, 0 removes them.
void ask_state(unsigned long window, bool add, const char* first, const char* second = nullptr) {
  Display* display = XOpenDisplay(nullptr);
  ASSERT_TRUE(display);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = add ? 1 : 0;
  event.xclient.data.l[1] = static_cast<long>(XInternAtom(display, first, False));
  event.xclient.data.l[2] = second ? static_cast<long>(XInternAtom(display, second, False)) : 0;
  event.xclient.data.l[3] = 1;  // from an application
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XCloseDisplay(display);
}

// Whether the window manager has `state` among the window's states.
bool has_state(unsigned long window, const char* state) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  const Atom wanted = XInternAtom(display, state, False);
  Atom type;
  int format;
  unsigned long count = 0, after;
  unsigned char* data = nullptr;
  bool found = false;
  if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_STATE", False), 0, 64, False, XA_ATOM, &type,
                         &format, &count, &after, &data) == Success &&
      data) {
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count; ++i) found = found || atoms[i] == wanted;
  }
  if (data) XFree(data);
  XCloseDisplay(display);
  return found;
}

// A window of another program, on a connection of its own, over `at` with
// `size`, made the active window as a person's click would make it. Gone
// again when destroyed.
class OtherProgram {
 public:
  OtherProgram(QPoint at, QSize size) : display_(XOpenDisplay(nullptr)) {
    if (!display_) return;
    const Window root = DefaultRootWindow(display_);
    const unsigned long white = WhitePixel(display_, DefaultScreen(display_));
    window_ = XCreateSimpleWindow(display_, root, at.x(), at.y(), unsigned(size.width()), unsigned(size.height()), 0,
                                  white, white);
    XSizeHints place{};
    place.flags = USPosition | USSize;
    place.x = at.x();
    place.y = at.y();
    place.width = size.width();
    place.height = size.height();
    XSetWMNormalHints(display_, window_, &place);
    XMapRaised(display_, window_);
    XSync(display_, False);
    XEvent activate{};
    activate.xclient.type = ClientMessage;
    activate.xclient.window = window_;
    activate.xclient.message_type = XInternAtom(display_, "_NET_ACTIVE_WINDOW", False);
    activate.xclient.format = 32;
    activate.xclient.data.l[0] = 2;  // from a pager, as a person's choice
    XSendEvent(display_, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &activate);
    XSync(display_, False);
  }
  // Its frame's top-left corner to `at`.
  void move_to(QPoint at) {
    if (!display_) return;
    XMoveWindow(display_, window_, at.x(), at.y());
    XSync(display_, False);
  }
  ~OtherProgram() {
    if (!display_) return;
    XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
  }
  OtherProgram(const OtherProgram&) = delete;
  OtherProgram& operator=(const OtherProgram&) = delete;

 private:
  Display* display_;
  Window window_ = 0;
};

// The window states the main window has had, as its window manager set them.
class StatesSeen : public QObject {
 public:
  Qt::WindowStates all;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::WindowStateChange) all |= static_cast<QWidget*>(watched)->windowState();
    return false;
  }
};

class DesktopWindows : public DesktopProgram {
 protected:
  static void SetUpTestSuite() {
    // A still game, no frame counter, the smallest window.
    start_program(screen_size(),
                  [](const QString&) { return "show_fps = false\nvideo_filter_sw = 0\nvideo_mode_window = 0\n"; });
  }
  static void TearDownTestSuite() { end_program(); }
  void SetUp() override {
    DesktopProgram::SetUp();
    if (HasFatalFailure()) return;
    QDir().mkpath(output_folder());
    main->installEventFilter(&states);
  }
  void TearDown() override {
    main->removeEventFilter(&states);
    DesktopProgram::TearDown();
  }

  // A game started from the recent list's slot, running in the active main window.
  void start(const QString& system, const QString& path) {
    main->load_recent(system + QStringLiteral(" | ") + path);
    ASSERT_TRUE(EmuHost::instance->is_running());
    main->activateWindow();
    ASSERT_TRUE(wait_until([&] { return main->isActiveWindow(); }));
    ASSERT_TRUE(frames(30)) << "the game runs";
  }
  // The configuration window opened on `panel` and active, framed by the window manager.
  void open_config(CGui::Panel panel) {
    main->openCfgWindow(panel);
    ASSERT_TRUE(wait_until([&] { return config->isActiveWindow() && !config->frameGeometry().size().isNull(); }));
    ASSERT_TRUE(placed(config));
  }
  // `w` framed by the window manager on the server: it has placed it.
  bool placed(QWidget* w) {
    return wait_until([&] { return x_framed(w->winId()); });
  }
  // What the screen of the main window shows, once it is `done`.
  bool screen_shows(const std::function<bool(const Lit&)>& done) {
    return wait_until([&] { return done(lit(screen_picture(main->screen_window()))); });
  }
  // The window manager asked for `state`, which the program has had and taken back.
  bool taken_back(Qt::WindowState state, const char* x_state) {
    return wait_until(
        [&] { return (states.all & state) && !(main->windowState() & state) && !has_state(main->winId(), x_state); });
  }
  // Moved so that its frame's top-left corner is at `at`; then the main loop
  // turns a while without frames (the game waits).
  void move_config(QPoint at) {
    config->move(at);
    ASSERT_TRUE(wait_until([&] { return config->frameGeometry().topLeft() == at; }));
    const long before = frames_run;
    idle_ticks(30);  // no frame may run meanwhile: a busy machine only makes this miss
    EXPECT_EQ(frames_run, before) << "the game waited";
  }
  // Where the configuration window's frame covers none of `r`: beside it on
  // the right, out of the screen where the screen is too small for both.
  static QPoint beside(const QRect& r) { return {r.right() + 1, r.top()}; }
  QImage screen_picture(unsigned long window) const {
    return QGuiApplication::primaryScreen()->grabWindow(window).toImage();
  }
  QImage whole_screen() const { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }
  bool save(const QImage& image, const char* name) const { return image.save(output_folder() + name); }
  static QString output_folder() {
    return QStringLiteral(VANTREL_TEST_OUTPUT "/desktop_windows/") + QString::fromLatin1(screen_size()) +
           QLatin1Char('/');
  }
  StatesSeen states;
  QSlider* brightness_slider() const {
    // The first slider of the video page is brightness.
    return config->current_page()->findChild<QSlider*>();
  }
  void end_game() {
    config->close();
    main->unload_cart();
    if (Settings::get_int(setting::gg_gear_to_gear) == 1) main->gear2gear();
    main->relayout();
    idle_ticks(10);
  }
};

// First, while the configuration window has never been shown.
TEST_F(DesktopWindows, TheConfigurationWindowOpensWholeAndWideEnoughTheFirstTime) {
  ASSERT_FALSE(config->isVisible());
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  const QSize main_frame = main->frameGeometry().size();
  const QPoint corner(area.right() + 1 - main_frame.width(), area.bottom() + 1 - main_frame.height());
  main->move(corner);
  ASSERT_TRUE(wait_until([&] { return main->frameGeometry().topLeft() == corner; }));
  open_config(CGui::Input);

  const QRect frame = config->frameGeometry();
  EXPECT_TRUE(area.contains(frame)) << "frame " << frame.left() << "," << frame.top() << "-" << frame.right() << ","
                                    << frame.bottom() << " on " << area.width() << "x" << area.height();
  EXPECT_GE(config->width(), config->minimumSizeHint().width());
  for (QLabel* label : config->current_page()->findChildren<QLabel*>()) {
    if (!label->isVisible()) continue;
    EXPECT_GE(label->width(), label->sizeHint().width()) << "cut: " << label->text().toStdString();
  }
  EXPECT_TRUE(save(whole_screen(), "config_first_opening.png"));
  config->close();
  main->relayout();
  idle_ticks(10);
}

TEST_F(DesktopWindows, AWaitingGameShowsItsLastPictureAndPictureSettings) {
  ASSERT_NO_FATAL_FAILURE(start(QStringLiteral("sms"), hello_world));
  ASSERT_TRUE(frames(60));
  const Lit running = lit(screen_picture(main->screen_window()));
  ASSERT_GT(running.count, 100) << "the game's text shows";

  // Opened over the picture, then moved off it: what it covered is the picture again.
  ASSERT_NO_FATAL_FAILURE(open_config(CGui::Video));
  config->move(main->frameGeometry().topLeft());
  ASSERT_NO_FATAL_FAILURE(move_config(beside(main->frameGeometry())));
  const QImage uncovered = screen_picture(main->screen_window());
  EXPECT_TRUE(save(whole_screen(), "waiting_uncovered.png"));
  const Lit shown = lit(uncovered);
  EXPECT_EQ(shown.count, running.count);
  EXPECT_EQ(shown.box, running.box);

  // Brightness to its top while the game waits: the picture brightens at once.
  QSlider* brightness = brightness_slider();
  ASSERT_TRUE(brightness);
  brightness->setValue(brightness->maximum());
  EXPECT_TRUE(screen_shows([&](const Lit& now) { return now.mean_gray > shown.mean_gray + 40; }));
  const QImage brighter = screen_picture(main->screen_window());
  EXPECT_TRUE(save(whole_screen(), "waiting_brightness_100.png"));
  EXPECT_GT(lit(brighter).mean_gray, shown.mean_gray + 40);
  brightness->setValue(0);
  screen_shows([&](const Lit& now) { return now.mean_gray == shown.mean_gray; });
  EXPECT_EQ(lit(screen_picture(main->screen_window())).mean_gray, shown.mean_gray);

  // Scanlines at full intensity: every other line of the text goes dark at once.
  const auto sliders = config->current_page()->findChildren<QSlider*>();
  QCheckBox* scanlines = config->current_page()->findChild<QCheckBox*>();
  ASSERT_EQ(sliders.size(), 4);
  ASSERT_TRUE(scanlines);
  sliders[3]->setValue(100);
  scanlines->setChecked(true);
  screen_shows([&](const Lit& now) { return now.count < shown.count * 3 / 4; });
  EXPECT_TRUE(save(whole_screen(), "waiting_scanlines.png"));
  const Lit lined = lit(screen_picture(main->screen_window()));
  EXPECT_LT(lined.count, shown.count * 3 / 4);
  EXPECT_GT(lined.count, shown.count / 4);
  scanlines->setChecked(false);
  sliders[3]->setValue(0);
  screen_shows([&](const Lit& now) { return now.count == shown.count; });
  EXPECT_EQ(lit(screen_picture(main->screen_window())).count, shown.count);
  config->close();

  // Another program's window over the picture takes the focus; moved aside,
  // it leaves the picture.
  main->activateWindow();
  ASSERT_TRUE(wait_until([&] { return main->isActiveWindow(); }));
  {
    OtherProgram other(main->mapToGlobal(QPoint(0, 0)), main->size());
    ASSERT_TRUE(wait_until([&] { return !main->isActiveWindow(); }));
    other.move_to(beside(main->frameGeometry()));
    const long before = frames_run;
    idle_ticks(40);  // no frame may run meanwhile: a busy machine only makes this miss
    EXPECT_EQ(frames_run, before) << "the game waited";
    screen_shows([&](const Lit& now) { return now.count == running.count; });
    EXPECT_TRUE(save(whole_screen(), "waiting_other_program_aside.png"));
    EXPECT_EQ(lit(screen_picture(main->screen_window())).count, running.count);
  }

  // A menu of the main window opened over the picture and closed again.
  main->activateWindow();
  ASSERT_TRUE(wait_until([&] { return main->isActiveWindow(); }));
  QMenu* video_menu = main->menuBar()->actions().at(1)->menu();
  video_menu->popup(main->centralWidget()->mapToGlobal(QPoint(20, 20)));
  ASSERT_TRUE(wait_until([&] { return video_menu->isVisible(); }));
  idle_ticks(30);  // a while over the picture, as a person looks at the menu
  video_menu->hide();
  screen_shows([&](const Lit& now) { return now.count == running.count; });
  EXPECT_EQ(lit(screen_picture(main->screen_window())).count, running.count);

  // Fullscreen: the configuration window over the picture, then moved aside.
  main->activateWindow();
  ASSERT_TRUE(wait_until([&] { return main->isActiveWindow(); }));
  main->toggle_fullscreen();
  ASSERT_TRUE(wait_until([&] { return main->isFullScreen() && main->isActiveWindow(); }));
  ASSERT_TRUE(frames(30));
  const QImage full = whole_screen();
  ASSERT_GT(lit(full).count, 100);
  ASSERT_NO_FATAL_FAILURE(open_config(CGui::Video));
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  const QSize size = config->frameGeometry().size();
  config->move(screen.center() - QPoint(size.width() / 2, size.height() / 2));
  ASSERT_TRUE(placed(config));
  ASSERT_NO_FATAL_FAILURE(move_config(beside(screen.adjusted(0, 0, -40, 0))));
  const QImage full_uncovered = whole_screen();
  EXPECT_TRUE(save(full_uncovered, "waiting_fullscreen_uncovered.png"));
  // The middle, where the configuration window stood, shows the game's text again.
  const QRect middle(screen.center() - QPoint(screen.width() / 6, screen.height() / 6),
                     QSize(screen.width() / 3, screen.height() / 3));
  EXPECT_EQ(lit(full_uncovered.copy(middle)).count, lit(full.copy(middle)).count);
  EXPECT_GT(lit(full_uncovered.copy(middle)).count, 50);
  main->activateWindow();
  ASSERT_TRUE(wait_until([&] { return main->isActiveWindow(); }));
  main->toggle_fullscreen();
  ASSERT_TRUE(wait_until([&] { return !main->isFullScreen(); }));
  end_game();
}

TEST_F(DesktopWindows, BothLinkedScreensShowTheirLastPicturesWhileWaiting) {
  main->gear2gear();
  ASSERT_NO_FATAL_FAILURE(start(QStringLiteral("gg"), QStringLiteral(VANTREL_FIXTURES "/game_gear_bars.bin")));
  const unsigned long screens[2] = {main->screen_window(), main->screen2_window()};
  Lit running[2];
  for (int i = 0; i < 2; ++i) {
    running[i] = lit(screen_picture(screens[i]));
    ASSERT_GT(running[i].count, 100) << "screen " << i + 1 << " shows the bars";
  }
  ASSERT_NO_FATAL_FAILURE(open_config(CGui::Video));
  config->move(main->frameGeometry().topLeft());
  ASSERT_TRUE(placed(config));
  ASSERT_NO_FATAL_FAILURE(move_config(beside(main->frameGeometry())));
  EXPECT_TRUE(save(whole_screen(), "waiting_linked_uncovered.png"));
  for (int i = 0; i < 2; ++i) {
    const Lit shown = lit(screen_picture(screens[i]));
    EXPECT_EQ(shown.count, running[i].count) << "screen " << i + 1;
    EXPECT_EQ(shown.box, running[i].box) << "screen " << i + 1;
  }
  end_game();
}

TEST_F(DesktopWindows, TheWindowManagersFullscreenIsAltReturnWhereAllowed) {
  const unsigned long window = main->winId();
  const QRect screen = QGuiApplication::primaryScreen()->geometry();

  // Nothing runs: taken back.
  states.all = {};
  ask_state(window, true, "_NET_WM_STATE_FULLSCREEN");
  EXPECT_TRUE(taken_back(Qt::WindowFullScreen, "_NET_WM_STATE_FULLSCREEN"));
  EXPECT_FALSE(main->isFullScreen());
  EXPECT_FALSE(main->is_fullscreen());
  EXPECT_FALSE(has_state(window, "_NET_WM_STATE_FULLSCREEN"));

  // A game runs: the window manager's request switches as Alt+Return does,
  // the picture filling the screen.
  ASSERT_NO_FATAL_FAILURE(start(QStringLiteral("sms"), hello_world));
  const QSize windowed = main->size();
  ask_state(window, true, "_NET_WM_STATE_FULLSCREEN");
  ASSERT_TRUE(wait_until([&] { return main->is_fullscreen() && main->isFullScreen(); }));
  ASSERT_TRUE(frames(30));
  const QImage full = whole_screen();
  EXPECT_TRUE(save(full, "wm_fullscreen.png"));
  const Lit text = lit(full);
  ASSERT_GT(text.count, 100);
  // The game's text sits in the middle of its picture, and so of the screen.
  EXPECT_LE(std::abs(text.box.center().x() - screen.center().x()), screen.width() / 10);
  EXPECT_GT(text.box.width(), screen.width() / 3);
  EXPECT_EQ(main->geometry(), screen);

  // And back, by the window manager too.
  ask_state(window, false, "_NET_WM_STATE_FULLSCREEN");
  ASSERT_TRUE(wait_until([&] { return !main->is_fullscreen() && !main->isFullScreen(); }));
  wait_until([&] { return main->size() == windowed; });
  EXPECT_EQ(main->size(), windowed);
  EXPECT_TRUE(save(whole_screen(), "wm_fullscreen_left.png"));

  // A maximise request leaves the window as it is.
  states.all = {};
  ask_state(window, true, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
  // The window manager may refuse it outright (the window has its one
  // size), so nothing may come: a negative wait, which a busy machine only
  // makes miss; a state that came is awaited until it is taken back.
  idle_ticks(100);
  if (states.all & Qt::WindowMaximized) {
    EXPECT_TRUE(taken_back(Qt::WindowMaximized, "_NET_WM_STATE_MAXIMIZED_VERT"));
  }
  wait_until([&] { return main->size() == windowed; });
  EXPECT_EQ(main->size(), windowed);
  EXPECT_FALSE(main->isMaximized());
  EXPECT_FALSE(has_state(window, "_NET_WM_STATE_MAXIMIZED_VERT"));

  // Linked: taken back.
  end_game();
  main->gear2gear();
  ASSERT_NO_FATAL_FAILURE(start(QStringLiteral("gg"), QStringLiteral(VANTREL_FIXTURES "/game_gear_bars.bin")));
  states.all = {};
  ask_state(window, true, "_NET_WM_STATE_FULLSCREEN");
  EXPECT_TRUE(taken_back(Qt::WindowFullScreen, "_NET_WM_STATE_FULLSCREEN"));
  EXPECT_FALSE(main->is_fullscreen());
  EXPECT_FALSE(main->isFullScreen());
  EXPECT_FALSE(has_state(window, "_NET_WM_STATE_FULLSCREEN"));
  EXPECT_TRUE(save(whole_screen(), "wm_fullscreen_refused_linked.png"));
  end_game();
}

}  // namespace
