// The real program on a desktop of its own (Xvfb with openbox), one for a
// whole suite: its windows, drivers and X connections stay for the
// process's life, as the program's own do. A fixture derives from it, starts
// the program in its SetUpTestSuite and ends it in its TearDownTestSuite;
// the main loop is turned by the test, as its timer would turn it.
#pragma once

#include <gtest/gtest.h>
#include <QByteArray>
#include <QString>

#include <functional>

#include "devkit/frontend_harness/shell_test_util.h"
#include "frontend/app.h"
#include "tests/support/desktop.h"

class CGui;
class MGui;

class DesktopProgram : public ::testing::Test {
 protected:
  // On a screen of `screen` (as for Desktop), with English as its language,
  // SDL's sound into nothing, and a fresh data folder whose config.ini
  // `config` gives for the folder's path (ending in '/').
  static void start_program(const char* screen, const std::function<QByteArray(const QString&)>& config);
  // Closing the windows ends the program as the person would end it.
  static void end_program();

  // Fails unless the desktop started; finds the two windows.
  void SetUp() override;
  // Every message box shown is a failure.
  void TearDown() override;

  // One turn of the main loop; an idle turn waits as its timer would.
  void tick();
  // Turns of the main loop until `done`; false when the event bound passes
  // first. What the desktop, the server and the program do in their own
  // time is waited for this way.
  bool wait_until(const std::function<bool()>& done);
  void idle_ticks(int n);
  // `n` emulated frames (which run only while the main window is active).
  bool frames(int n);

  static inline Desktop* desktop = nullptr;
  static inline shell_test::BaseFolder* base = nullptr;
  static inline shell_test::BoxRecorder* boxes = nullptr;
  static inline App* app = nullptr;
  long frames_run = 0;
  MGui* main = nullptr;
  CGui* config = nullptr;
};
