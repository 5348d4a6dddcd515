#include "frontend/app.h"

#include <QFile>
#include <QIcon>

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

void App::init() {
  init_system_list();
  hold_folder();
  load_config();
  load_language();
  mgui.build();
  cgui.build();
  emu_host.init();
  mgui.apply_settings();
  cgui.load_pages();
  mgui.init_geometry();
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
// kept, and a config.ini beside the program is read if there is one.
void App::load_config() {
  QString reason;
  if (!ConfigFile::load(config_path(), &reason) && unmade_folder.isEmpty())
    warn_about_file(QStringLiteral("cfg_load"), config_path(), reason);
}

void App::load_language() {
  language.set_file(Settings::get_string(setting::language_file));
  language.translate(QStringLiteral("ok"));  // loads, falling back if need be
  // A file that could not be used is replaced by the default in the
  // configuration too.
  if (language.is_default()) Settings::set_string(setting::language_file, Language::default_file);
}

int App::run() {
  connect(&timer, &QTimer::timeout, this, &App::Loop);
  timer.start(start_interval_ms);
  const int code = exec();
  timer.stop();
  if (emu_host.is_running()) emu_host.unload();
  QString reason;
  if (unmade_folder.isEmpty() && !ConfigFile::save(config_path(), &reason))
    warn_about_file(QStringLiteral("cfg_save"), config_path(), reason);
  return code;
}

// Frames run only while the main window has the focus and is shown; the
// speed comes from the sound driver's wait and vsync, not from the timer.
void App::Loop() {
  processEvents();
  if (mgui.frames_run()) {
    emu_host.run_frame();
    processEvents();
    timer.setInterval(frame_interval_ms);
    return;
  }
  timer.setInterval(idle_interval_ms);
  emu_host.idle_input();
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
