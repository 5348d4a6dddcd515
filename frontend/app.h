// The application object: owns every long-lived part of the front end,
// builds and starts them in order, runs one emulated frame per tick of its
// frame timer, turns a fatal Exception during event dispatch into an error
// box and an orderly shut-down, and writes "config.ini" at the end, also
// when the session stops the program by a signal, at any moment of the start
// too. It holds its base folder while it runs, writes nothing there when it
// has no data folder, and never writes over a config.ini it could not read.
#pragma once

#include <QApplication>
#include <QTimer>

#include "frontend/config_window/cgui.h"
#include "frontend/emulation/emu_host.h"
#include "frontend/main_window/mgui.h"
#include "frontend/settings/config_file.h"
#include "frontend/support/folder_lock.h"
#include "frontend/support/language.h"
#include "frontend/support/stop_signals.h"

class App : public QApplication {
  Q_OBJECT

 public:
  // Frame-timer intervals: the first tick, while frames run, while idle.
  static constexpr int start_interval_ms = 20;
  static constexpr int frame_interval_ms = 0;
  static constexpr int idle_interval_ms = 10;

  // `base` is the folder for "config.ini" and "language/"; empty chooses it
  // from the program's own place (tests give a scratch folder, and drivers
  // that need no display).
  App(int& argc, char** argv, const QString& base = QString(), EmuDrivers drivers = EmuDrivers::real());
  ~App() override;

  // Start-up: the system list, the hold on the base folder, "config.ini",
  // the language, the windows and the drivers. Throws Exception when the
  // program cannot start, also when another copy runs on the same folder.
  void init();
  // The event loop, then the shut-down; returns the loop's exit code (0 when
  // a stop came during the start, which then skips the loop).
  int run();
  // What the shut-down saves, for an exit() from inside the event loop: the
  // cartridge's battery save and cheats, config.ini. Nothing it saved already.
  void save_at_exit();

  bool notify(QObject* receiver, QEvent* event) override;

 public slots:
  void Loop();

 private:
  friend class AppProbe;  // tests read the frame timer

  void apply_style_sheet();
  void hold_folder();
  void load_config();
  void load_language();
  QString config_path() const;
  // A stop signal: the start goes no further and every event loop ends.
  void stop();
  void save_config();
  void save_at_any_exit();

  FolderLock folder_lock;     // first made, last released
  QString unmade_folder;      // the data folder that could not be made
  bool config_read = false;   // the start has come to reading config.ini
  bool config_kept = false;   // config.ini is there but could not be read
  bool config_saved = false;  // the end has written config.ini, or left it
  bool stop_requested = false;
  QTimer timer;
  Language language;
  ConfigFile config;
  MGui mgui;
  CGui cgui;
  EmuHost emu_host;
  StopSignals stop_signals{[this] { stop(); }};
};
