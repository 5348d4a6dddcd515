// The configuration window on a real display beside a running cartridge:
// a brightness drag and a switch of NTSC cable, made with the X server's own
// pointer, change the picture the video driver shows. Each page is saved as a
// PNG (under a window manager when openbox is installed).
#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

#include "core/emulator.h"
#include "devkit/frontend_harness/canvas_windows.h"
#include "devkit/frontend_harness/shell_test_util.h"
#include "frontend/config_window/cgui.h"
#include "frontend/emulation/emu_host.h"
#include "frontend/files/system_list.h"
#include "frontend/settings/settings.h"
#include "frontend/support/base_path.h"
#include "frontend/support/language.h"
#include "tests/support/desktop.h"
#include "tests/support/event_bound.h"

// Last: Xlib's macros (None, Bool) would clash with the names above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

extern char** environ;

namespace {

constexpr int kWidth = 284 * 2, kHeight = 242 * 2;

// A screen as the main window holds it: a native child the driver draws into.
class Screen final : public QWidget {
 public:
  explicit Screen(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_PaintOnScreen);
    setAttribute(Qt::WA_NoSystemBackground);
  }
  QPaintEngine* paintEngine() const override { return nullptr; }
};

// The window manager for the screenshots, when there is one to start;
// running once it has announced itself, which it does in its own time.
class WindowManager {
 public:
  WindowManager() {
    char name[] = "openbox";
    char* argv[] = {name, nullptr};
    if (posix_spawnp(&pid, name, nullptr, nullptr, argv, environ) != 0) pid = -1;
    running = pid > 0 && await_event(window_manager_announced, std::chrono::milliseconds(25));
  }
  ~WindowManager() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
  pid_t pid = -1;
  bool running = false;
};

// The mouse events the program's windows have had: what the X server's
// pointer did has reached Qt once they count it.
class MouseSeen : public QObject {
 public:
  int presses = 0, releases = 0;
  QPoint last{-1, -1};

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!watched->isWindowType()) return false;
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseMove || type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease) {
      last = static_cast<QMouseEvent*>(event)->globalPos();
      presses += type == QEvent::MouseButtonPress;
      releases += type == QEvent::MouseButtonRelease;
    }
    return false;
  }
};

double mean_level(const QImage& image) {
  double sum = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      sum += qRed(p) + qGreen(p) + qBlue(p);
    }
  return sum / (3.0 * image.width() * image.height());
}

int differing_pixels(const QImage& a, const QImage& b) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
  return n;
}

class ConfigWindowX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY") || !(x = XOpenDisplay(nullptr))) GTEST_SKIP() << "no X display";
    int event, error, major, minor;
    if (!XTestQueryExtension(x, &event, &error, &major, &minor)) GTEST_SKIP() << "no XTest";
    setenv("SDL_AUDIODRIVER", "disk", 1);  // a real device that plays into nothing
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    shell_test::fresh_settings();
    init_system_list();
    Settings::set_bool(setting::show_fps, false);    // a still picture stays the same
    Settings::set_int(setting::video_filter_sw, 1);  // the NTSC filter, as chosen in the main window
    base.add_english();
    base_path = base.path();
    language.set_path(base.path());
    QDir().mkpath(VANTREL_TEST_OUTPUT);
    QApplication::instance()->installEventFilter(&mouse);
  }
  void TearDown() override {
    QApplication::instance()->removeEventFilter(&mouse);
    if (x) XCloseDisplay(x);
    base_path.clear();
  }

  // Lets the X server and Qt catch up until `done`, which they do in their
  // own time; false when the event bound passes first.
  bool settle_until(const std::function<bool()>& done) {
    return await_event(
        [&] {
          XSync(x, False);
          QApplication::processEvents();
          return done();
        },
        std::chrono::milliseconds(5));
  }
  // `w` shown, and framed on the server when a window manager runs: the
  // window manager has placed it.
  bool placed(QWidget& w, const WindowManager& manager) {
    return settle_until(
        [&] { return w.windowHandle() && w.windowHandle()->isExposed() && (!manager.running || x_framed(w.winId())); });
  }
  void frames(EmuHost& host, int n) {
    for (int i = 0; i < n; ++i) {
      host.run_frame();
      QApplication::processEvents();
    }
  }
  // The pointer moved to `global`, once Qt has the move (none comes where
  // the pointer already is).
  void pointer_to(QPoint global) {
    Window root, child;
    int root_x = 0, root_y = 0, window_x, window_y;
    unsigned mask;
    XQueryPointer(x, DefaultRootWindow(x), &root, &child, &root_x, &root_y, &window_x, &window_y, &mask);
    if (QPoint(root_x, root_y) == global) return;
    XTestFakeMotionEvent(x, DefaultScreen(x), global.x(), global.y(), CurrentTime);
    EXPECT_TRUE(settle_until([&] { return mouse.last == global; })) << "Qt never had the move";
  }
  // The button pressed or released, once Qt has it.
  void button(bool down) {
    const int before = down ? mouse.presses : mouse.releases;
    XTestFakeButtonEvent(x, 1, down, CurrentTime);
    EXPECT_TRUE(settle_until([&] { return (down ? mouse.presses : mouse.releases) > before; }))
        << "Qt never had the button";
  }
  QImage grab(QWidget& w) const { return QGuiApplication::primaryScreen()->grabWindow(w.winId()).toImage(); }
  // The window with the frame the window manager gave it.
  QImage grab_framed(QWidget& w) const {
    const QRect r = w.frameGeometry();
    return QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage();
  }
  static QString output(const QString& name) { return QStringLiteral(VANTREL_TEST_OUTPUT "/") + name; }

  Display* x = nullptr;
  MouseSeen mouse;
  shell_test::TestApp app{"frontend_config_window_test"};
  shell_test::BaseFolder base;
  Language language;
  shell_test::BoxRecorder boxes;
};

TEST_F(ConfigWindowX11, BrightnessAndNtscChangeTheRunningPicture) {
  WindowManager manager;

  QWidget top;
  top.setWindowTitle(QStringLiteral("Vantrel"));
  top.resize(kWidth, kHeight);
  Screen screen(&top);
  screen.setGeometry(0, 0, kWidth, kHeight);
  top.move(0, 40);
  top.show();
  ASSERT_TRUE(placed(top, manager));

  CanvasWindows windows(top, screen);
  EmuHost host(&windows);
  host.init();
  host.create_video(kWidth, kHeight, false);
  std::ifstream in(VANTREL_TESTROMS "/sms/HelloWorld.sms", std::ios::binary);
  std::vector<std::uint8_t> rom((std::istreambuf_iterator<char>(in)), {});
  ASSERT_FALSE(rom.empty());
  Emulator::load_sms(rom.data(), static_cast<std::uint32_t>(rom.size()));
  host.power();
  host.set_running(true);

  CGui cgui(&top);
  cgui.build();
  cgui.load_pages();
  cgui.open_page(CGui::Video);
  cgui.move(kWidth + 40, 40);
  ASSERT_TRUE(placed(cgui, manager));

  frames(host, 60);
  const QImage before = grab(screen);
  frames(host, 10);
  ASSERT_EQ(differing_pixels(before, grab(screen)), 0) << "the picture stands still";
  before.save(output("config_game_before.png"));

  // Drag the brightness handle 120 pixels to the right.
  QSlider* brightness = cgui.current_page()->findChildren<QSlider*>().at(0);
  QStyleOptionSlider option;
  option.initFrom(brightness);
  option.minimum = brightness->minimum();
  option.maximum = brightness->maximum();
  option.sliderPosition = option.sliderValue = brightness->value();
  option.orientation = Qt::Horizontal;
  const QRect handle =
      brightness->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, brightness);
  const QPoint start = brightness->mapToGlobal(handle.center());
  std::vector<int> stored;
  QObject::connect(brightness, &QSlider::valueChanged,
                   [&] { stored.push_back(Settings::get_int(setting::video_brightness)); });
  pointer_to(start);
  button(true);
  for (int dx = 10; dx <= 120; dx += 10) pointer_to(start + QPoint(dx, 0));
  button(false);
  EXPECT_GT(Settings::get_int(setting::video_brightness), 20);
  EXPECT_GT(stored.size(), 5u) << "every position of the drag is stored";
  frames(host, 10);
  const QImage brighter = grab(screen);
  brighter.save(output("config_game_brighter.png"));
  EXPECT_GT(mean_level(brighter), mean_level(before) + 5);

  // Click the "RGB" cable near its mark.
  QRadioButton* rgb = nullptr;
  for (QRadioButton* radio : cgui.current_page()->findChildren<QRadioButton*>())
    if (radio->text() == QLatin1String("RGB")) rgb = radio;
  ASSERT_TRUE(rgb);
  pointer_to(rgb->mapToGlobal(QPoint(6, rgb->height() / 2)));
  button(true);
  button(false);
  EXPECT_TRUE(rgb->isChecked());
  EXPECT_EQ(Settings::get_int(setting::ntsc_filter), 2);
  frames(host, 10);
  const QImage rgb_picture = grab(screen);
  rgb_picture.save(output("config_game_rgb.png"));
  EXPECT_GT(differing_pixels(brighter, rgb_picture), kWidth * kHeight / 100);

  // One picture of each page.
  const std::pair<int, const char*> pages[] = {{CGui::Input, "input"}, {CGui::Cheats, "cheats"},
                                               {CGui::Paths, "paths"}, {CGui::Video, "video"},
                                               {CGui::Audio, "audio"}, {CGui::Options, "options"}};
  for (const auto& [panel, page] : pages) {
    cgui.open_page(panel);
    cgui.repaint();  // on the screen before the grab, which goes the same way
    EXPECT_TRUE(grab_framed(cgui).save(output(QStringLiteral("config_page_%1.png").arg(page)))) << page;
  }
  QGuiApplication::primaryScreen()->grabWindow(0, 0, 0, 1200, 700).toImage().save(output("config_desktop.png"));
  for (const auto& box : boxes.boxes) ADD_FAILURE() << box.text.toStdString();
  host.set_running(false);
  Emulator::unload();
}

}  // namespace
