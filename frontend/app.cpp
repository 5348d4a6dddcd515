#include "frontend/app.h"

#include <QFile>
#include <QIcon>
#include <functional>

#include "frontend/files/system_list.h"
#include "frontend/settings/settings.h"
#include "frontend/support/base_path.h"
#include "frontend/support/exception.h"
#include "frontend/support/msg_box.h"
#include "frontend/support/user_file.h"

// Resources live in the front-end library, which keeps them only when asked.
static void init_resources() { Q_INIT_RESOURCE(vantrel); }

App::App(int& argc, char** argv, const QString& base, EmuDrivers drivers)
    : QApplication(argc, argv), mgui(&cgui), cgui(&mgui), emu_host(&mgui, std::move(drivers)) {
  init_resources();
  setWindowIcon(QIcon(QStringLiteral(":/vnt.ico")));
  const BasePathChoice choice = base.isEmpty() ? choose_base_path(applicationDirPath()) : BasePathChoice{base, {}};
  base_path = choice.path;
  unmade_folder = choice.unmade_folder;
  language.set_path(base_path);
  language.set_file(Language::default_file);
  apply_style_sheet();
}

void App::apply_style_sheet() {
  QFile sheet(QStringLiteral(":/vantrel.qss"));
  if (sheet.open(QIODevice::ReadOnly)) setStyleSheet(QString::fromUtf8(sheet.readAll()));
}

QString App::config_path() const { return base_path + QStringLiteral("config.ini"); }

// A stop asked for during the start (a box may be open: its own loop ends
// too) ends it after the step that runs, and the program ends at once. A
// signal that came while no loop ran is seen between the steps, before the
// event loop has taken it.
void App::init() {
  const std::function<void()> steps[] = {
      init_system_list,
      [this] { hold_folder(); },
      [this] { load_config(); },
      [this] { load_language(); },
      [this] { mgui.build(); },
      [this] { cgui.build(); },
      [this] { emu_host.init(); },
      [this] { mgui.apply_settings(); },
      [this] { cgui.load_pages(); },
      [this] { mgui.init_geometry(); },
  };
  for (const auto& step : steps) {
    if (stop_signals.came()) stop();
    if (stop_requested) return;
    step();
  }
  save_at_any_exit();
}

void App::stop() {
  stop_requested = true;
  quit();  // every running event loop ends, a box's too
}

// Until the configured language is applied these translate through the
// default file.
void App::hold_folder() {
  if (!unmade_folder.isEmpty()) {
    MsgBox::warning(language.translate(QStringLiteral("data_folder_error")) + QLatin1Char('\n') + unmade_folder,
                    QString());
    return;
  }
  // Another copy would undo this one's saves, or this one the other's:
  // this copy ends before it has read or written anything.
  if (!folder_lock.take(base_path))
    throw Exception(language.translate(QStringLiteral("folder_in_use")) + QLatin1Char('\n') + base_path);
}

// Without a data folder the player has been told already that nothing is
// kept, and a config.ini beside the program is read if there is one. A
// config.ini that is there but could not be read holds the player's
// settings still: it is kept as it is, and this session's are not written.
void App::load_config() {
  QString reason;
  QStringList too_long;
  config_read = true;
  if (ConfigFile::load(config_path(), &reason, &too_long)) {
    // The player's values gave way to their defaults: say which.
    if (!too_long.isEmpty())
      warn_about_file(QStringLiteral("cfg_too_long"), config_path(),
                      QStringLiteral("longer than %1 characters: ").arg(max_setting_text_length) +
                          too_long.join(QStringLiteral(", ")));
    return;
  }
  config_kept = holds_data(config_path());
  if (unmade_folder.isEmpty())
    warn_about_file(config_kept ? QStringLiteral("cfg_kept") : QStringLiteral("cfg_load"), config_path(), reason);
}

void App::load_language() {
  language.set_file(Settings::get_string(setting::language_file));
  language.translate(QStringLiteral("ok"));  // loads, falling back if need be
  // A file that could not be used is replaced by the default in the
  // configuration too.
  if (language.is_default()) Settings::set_string(setting::language_file, Language::default_file);
}

// Stopped during the start, the program saves what it has read by then:
// before config.ini was read there are no settings of the player's to keep.
// Stopped at all, it ends without waiting on a box.
int App::run() {
  int code = 0;
  if (!stop_requested) {
    connect(&timer, &QTimer::timeout, this, &App::Loop);
    timer.start(start_interval_ms);
    code = exec();
    timer.stop();
  }
  const MsgBox::Unattended unattended(stop_requested);
  if (emu_host.is_running()) emu_host.unload();
  save_config();
  return code;
}

// Once, at the end. A config.ini that is there but cannot be read now (made
// unreadable while the program ran) is kept as the start keeps one.
void App::save_config() {
  if (config_saved) return;
  config_saved = true;
  if (!config_read || config_kept || !unmade_folder.isEmpty()) return;
  QString reason;
  if (holds_data(config_path()) && !user_file_readable(config_path(), &reason))
    warn_about_file(QStringLiteral("cfg_kept_at_end"), config_path(), reason);
  else if (!ConfigFile::save(config_path(), &reason))
    warn_about_file(QStringLiteral("cfg_save"), config_path(), reason);
}

namespace {

// The exit's saves ride on an object of the thread that ran the start: an
// exit() on that thread destroys the thread's own objects first, before any
// static object and before any exit handler, so the saves meet everything
// still there, whenever it was made. That is the exit Qt takes on a broken X
// connection, and Xlib's (its I/O error handler) on the toolkit's; an exit()
// from another thread destroys only that thread's, and saves nothing.
struct SavesAtExit {
  App* app = nullptr;
  ~SavesAtExit() {
    if (app) app->save_at_exit();
  }
};

thread_local SavesAtExit saves_at_exit;

}  // namespace

App::~App() {
  if (saves_at_exit.app == this) saves_at_exit.app = nullptr;
}

// Qt ends the program with exit() from inside the event loop when the X
// server goes away (its connection broke), and a library may on a fatal
// error of its own: what the end saves is saved then too, with no box,
// since none could be shown.
void App::save_at_any_exit() { saves_at_exit.app = this; }

void App::save_at_exit() {
  const MsgBox::Unattended unattended(true);
  emu_host.save_at_exit();
  save_config();
}

// Frames run only while the main window has the focus and is shown; the
// speed comes from the sound driver's wait and vsync, not from the timer.
void App::Loop() {
  processEvents();
  if (mgui.frames_run()) {
    emu_host.run_frame();
    processEvents();
    timer.setInterval(frame_interval_ms);
  } else {
    timer.setInterval(idle_interval_ms);
    emu_host.idle_input();
  }
  emu_host.save_sram_when_due();
}

bool App::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const Exception& e) {
    e.show();
    closeAllWindows();
    return false;
  }
}
