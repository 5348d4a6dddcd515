/*
 * Runs the whole program on a private desktop for a test suite and lets tests turn its main loop
 * by hand. The suite's static members are created in order by start_program and deleted in reverse
 * by end_program. Each test's SetUp finds the two windows, TearDown turns any recorded message box
 * into a failure, and tick, wait_until and frames advance the loop.
 */
#include "tests/support/desktop_program.h"

#include <QApplication>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "frontend/config_window/cgui.h"
#include "frontend/main_window/mgui.h"
#include "tests/frontend/app_probe.h"
#include "tests/support/event_bound.h"

namespace {

// QApplication keeps argc and argv, so they must outlive the App.
int argc = 1;
char name[] = "vantrel";
char* argv[] = {name, nullptr};

}  // namespace

void DesktopProgram::start_program(const char* screen, const std::function<QByteArray(const QString&)>& config) {
  desktop = new Desktop(screen);
  // If the desktop never became ready, app stays null and SetUp fails its assertion.
  if (!desktop->ready()) return;
  setenv("SDL_AUDIODRIVER", "disk", 1);  // a device that keeps time and plays into nothing
  setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
  shell_test::fresh_settings();
  base = new shell_test::BaseFolder;
  base->add_english();
  base->write(QStringLiteral("config.ini"), config(base->path()));
  boxes = new shell_test::BoxRecorder;
  app = new App(argc, argv, base->path());
  app->init();
}

void DesktopProgram::end_program() {
  if (app) {
    // Queued with no delay so the close happens once app->run() is turning the event loop.
    QTimer::singleShot(0, [] { QApplication::closeAllWindows(); });
    app->run();
  }
  // Deleted in reverse order of creation: the app before the desktop whose server its windows are
  // on.
  delete app;
  delete boxes;
  delete base;
  delete desktop;
  app = nullptr;
  boxes = nullptr;
  base = nullptr;
  desktop = nullptr;
}

void DesktopProgram::SetUp() {
  ASSERT_TRUE(desktop && desktop->ready()) << "Xvfb with openbox did not start";
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* m = qobject_cast<MGui*>(w)) main = m;
    if (auto* c = qobject_cast<CGui*>(w)) config = c;
  }
  ASSERT_TRUE(main && config);
}

void DesktopProgram::TearDown() {
  for (const auto& box : boxes->boxes) ADD_FAILURE() << "message box: " << box.text.toStdString();
  boxes->boxes.clear();
}

void DesktopProgram::tick() {
  app->Loop();
  // A frame timer at the frame interval means this turn ran an emulated frame; otherwise the turn
  // was idle and waits as the idle timer would.
  if (AppProbe::frame_timer(*app).interval() == App::frame_interval_ms)
    ++frames_run;
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(App::idle_interval_ms));
}

bool DesktopProgram::wait_until(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + kEventBound;
  // `done` is checked before each turn, so a condition that already holds returns true without
  // ticking.
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    tick();
  }
  return true;
}

void DesktopProgram::idle_ticks(int n) {
  for (int i = 0; i < n; ++i) tick();
}

bool DesktopProgram::frames(int n) {
  // Counted from the frames already run, so each call waits for `n` more.
  const long target = frames_run + n;
  return wait_until([&] { return frames_run >= target; });
}
