#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <QAction>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTimer>
#include <functional>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/emulator.h"
#include "devkit/frontend_harness/fake_drivers.h"
#include "devkit/frontend_harness/shell_test_util.h"
#include "frontend/app.h"
#include "frontend/cheats/cheat_list.h"
#include "frontend/emulation/emu_host.h"
#include "frontend/files/system_list.h"
#include "frontend/main_window/mgui.h"
#include "frontend/settings/config_file.h"
#include "frontend/settings/settings.h"
#include "frontend/support/base_path.h"
#include "frontend/support/exception.h"
#include "frontend/support/folder_lock.h"
#include "frontend/support/language.h"
#include "frontend/support/user_file.h"
#include "tests/frontend/app_probe.h"
#include "tests/support/event_bound.h"
#include "tests/support/full_disk.h"
#include "tests/support/harness.h"
#include "tests/support/other_holder.h"

namespace {

using shell_test::BaseFolder;
using shell_test::BoxRecorder;

const char* const style_sheet =
    "QMenuBar::item {background-color: rgb(255,255,255);}QMenuBar::item:selected {border: 1px "
    "solid rgb(121,152,241);}QMenu::item {padding: 2px 25px 2px 20px;background: #FFFFFF;border: "
    "1px solid transparent;}QMenu::item:selected  {border: 1px solid rgb(121,152,241);"
    "background-color: rgb(226,233,254);color: #000000;}QMenu::separator { width: 1px; height: "
    "1px;}";

// An App over a scratch base folder with the shipped english.xml.
class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shell_test::fresh_settings();
    base.add_english();
  }

  App& make_app() {
    app = std::make_unique<App>(argc, argv, base.path(), drivers.make());
    return *app;
  }
  // Runs the event loop, calling `step` every 5 ms until it returns true
  // (or the event bound passes: what it awaits comes in the loop's own
  // time), then closes the windows as a user would.
  int run_until(const std::function<bool()>& step) {
    QTimer poll;
    const QDeadlineTimer give_up(kEventBoundMs);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (step() || give_up.hasExpired()) {
        poll.stop();
        QApplication::closeAllWindows();
      }
    });
    poll.start(5);
    return app->run();
  }
  static MGui* main_window() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<MGui*>(w)) return m;
    return nullptr;
  }
  QString english(const char* key) {
    Language reader;
    reader.set_path(base.path());
    return reader.translate(key);
  }

  int argc = 1;
  char name[8] = "vantrel";
  char* argv[2] = {name, nullptr};
  BaseFolder base;
  BoxRecorder boxes;
  FakeDrivers drivers;
  std::unique_ptr<App> app;
};

TEST_F(AppTest, FirstStartWarnsOnceAndWritesACompleteConfig) {
  App& a = make_app();
  EXPECT_EQ(base_path, base.path());
  EXPECT_EQ(a.styleSheet(), style_sheet);
  EXPECT_FALSE(QApplication::windowIcon().isNull());
  a.init();
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].kind, MsgBox::Kind::Warning);
  EXPECT_EQ(boxes.boxes[0].title, "Vantrel Warning");
  // The text, then the file it is about and why.
  EXPECT_EQ(boxes.boxes[0].text,
            english("cfg_load") + "\n" + base.path() + "config.ini\n" + QString::fromLocal8Bit(std::strerror(ENOENT)));
  EXPECT_FALSE(boxes.boxes[0].text.startsWith("cfg_load"));
  EXPECT_EQ(run_until([] { return true; }), 0);
  EXPECT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(shell_test::read_file(base.path() + "config.ini"),
            shell_test::read_file(VANTREL_GOLDEN_DIR "/config_defaults.ini"));
}

// A setting too long to be used gives way to its default, and the start
// says which, once, whatever else config.ini holds.
TEST_F(AppTest, TheSettingsTooLongForConfigAreNamedAtTheStart) {
  const QByteArray too_long(max_setting_text_length + 1, 'x');
  base.write("config.ini", "audio_volume = 80\nsms_path_rom = " + too_long + "\nrecent3 = sms | " + too_long + "\n");
  make_app().init();
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].kind, MsgBox::Kind::Warning);
  EXPECT_EQ(boxes.boxes[0].title, "Vantrel Warning");
  EXPECT_EQ(boxes.boxes[0].text, english("cfg_too_long") + "\n" + base.path() + "config.ini\nlonger than " +
                                     QString::number(max_setting_text_length) + " characters: sms_path_rom, recent3");
  EXPECT_NE(english("cfg_too_long"), "cfg_too_long");
  EXPECT_EQ(Settings::get_int(setting::audio_volume), 80);
  EXPECT_EQ(Settings::get_string(setting::sms_path_rom), "");
}

TEST_F(AppTest, ConfigIsReadAtStartAndChangesAreWrittenAtExit) {
  base.write("config.ini", "audio_volume = 80\nlanguage_file = english.xml\n");
  App& a = make_app();
  a.init();
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(Settings::get_int(setting::audio_volume), 80);
  Settings::set_int(setting::audio_volume, 20);
  EXPECT_EQ(run_until([] { return true; }), 0);
  EXPECT_TRUE(shell_test::read_file(base.path() + "config.ini").contains("\naudio_volume = 20\n"));
}

TEST_F(AppTest, AnUnusableLanguageFileIsReplacedByEnglish) {
  base.write("config.ini", "language_file = ../../etc/passwd\n");
  App& a = make_app();
  a.init();
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "language plugin not found, try switching to standard language");
  EXPECT_EQ(Settings::get_string(setting::language_file), "english.xml");
  run_until([] { return true; });
  EXPECT_TRUE(shell_test::read_file(base.path() + "config.ini").contains("\nlanguage_file = english.xml\n"));
}

TEST_F(AppTest, MissingEnglishEndsTheStart) {
  QFile::remove(base.path() + "language/english.xml");
  base.write("config.ini", "\n");
  App& a = make_app();
  try {
    a.init();
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.message(), "standard language plugin not found");
  }
}

// The timer interval tells frame ticks (0 ms) from idle ticks (10 ms); with
// no cartridge powered a frame does nothing, so the host is only marked running.
TEST_F(AppTest, FramesRunOnlyWhileTheMainWindowIsActiveAndShown) {
  base.write("config.ini", "\n");
  make_app().init();
  EmuHost* host = EmuHost::instance;
  MGui* main = main_window();
  ASSERT_TRUE(main);
  const QTimer& timer = AppProbe::frame_timer(*app);
  enum { idle, running, minimised, done } phase = idle;
  run_until([&] {
    switch (phase) {
      case idle:  // no cartridge: idle work every 10 ms
        if (timer.interval() != App::idle_interval_ms) return false;
        host->set_running(true);
        main->activateWindow();
        phase = running;
        return false;
      case running:  // a frame at every tick, as fast as the loop turns
        if (timer.interval() != App::frame_interval_ms) return false;
        main->showMinimized();
        phase = minimised;
        return false;
      case minimised:
        if (!main->isMinimized() || timer.interval() != App::idle_interval_ms) return false;
        phase = done;
        return true;
      case done: return true;
    }
    return true;
  });
  EXPECT_EQ(phase, done);
  EXPECT_FALSE(host->is_running()) << "a running cartridge is stopped at exit";
}

TEST_F(AppTest, AnExceptionInASlotShowsOneBoxAndStillSavesTheConfig) {
  base.write("config.ini", "\n");
  make_app().init();
  EmuHost::instance->set_running(true);
  Settings::set_int(setting::video_gamma, 300);
  QTimer::singleShot(20, [] { throw Exception("Setting name: nothing is not found"); });
  // The event bound: never reached when it works.
  QTimer::singleShot(kEventBoundMs, [] { QApplication::exit(2); });
  EXPECT_EQ(app->run(), 0);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].kind, MsgBox::Kind::Error);
  EXPECT_EQ(boxes.boxes[0].title, "Vantrel Error");
  EXPECT_EQ(boxes.boxes[0].text, "Setting name: nothing is not found");
  EXPECT_FALSE(main_window()->isVisible());
  EXPECT_FALSE(EmuHost::instance->is_running());
  EXPECT_TRUE(shell_test::read_file(base.path() + "config.ini").contains("\nvideo_gamma = 300\n"));
}

TEST_F(AppTest, AnUnwritableConfigGivesTheSaveWarning) {
  base.write("config.ini", "audio_volume = 80\n");
  make_app().init();
  boxes.boxes.clear();
  {
    FullDisk full(FullDisk::Kind::Interposed, base.path().toStdString(), [] {});
    run_until([] { return true; });
  }
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].kind, MsgBox::Kind::Warning);
  EXPECT_EQ(boxes.boxes[0].text, english("cfg_save") + "\n" + base.path() +
                                     "config.ini\ncannot write: " + QString::fromLocal8Bit(std::strerror(ENOSPC)));
  EXPECT_EQ(shell_test::read_file(base.path() + "config.ini"), "audio_volume = 80\n");
}

// A config.ini that became unreadable while the program ran is kept at the
// end as the start keeps one, and the player is told; one made read-only
// is written and stays read-only.
TEST_F(AppTest, AConfigMadeUnreadableWhileRunningIsKeptAtTheEnd) {
  const QString config = base.path() + "config.ini";
  const QByteArray huge = "audio_volume = 80\n" + QByteArray(max_text_file_bytes, ';');
  struct Case {
    const char* what;
    std::function<void()> make;
    QString reason;
    QByteArray kept;  // a file's bytes
  };
  std::vector<Case> cases = {
      {"a link to itself", [&] { QFile::link(config, config); }, QString::fromLocal8Bit(std::strerror(ELOOP)), {}},
      {"over 1 MiB", [&] { base.write("config.ini", huge); }, "the file is larger than 1 MiB", huge},
      {"a folder", [&] { base.write("config.ini/in_the_way", ""); }, QString::fromLocal8Bit(std::strerror(EISDIR)), {}},
  };
  // Root may read any file.
  if (geteuid() != 0)
    cases.push_back({"mode 000",
                     [&] {
                       base.write("config.ini", "audio_volume = 80\n");
                       QFile::setPermissions(config, {});
                     },
                     QString::fromLocal8Bit(std::strerror(EACCES)), "audio_volume = 80\n"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    shell_test::fresh_settings();
    base.write("config.ini", "audio_volume = 80\n");
    make_app().init();
    QFile::remove(config);
    c.make();
    boxes.boxes.clear();
    Settings::set_int(setting::audio_volume, 20);
    EXPECT_EQ(run_until([] { return true; }), 0);
    app.reset();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, english("cfg_kept_at_end") + "\n" + config + "\n" + c.reason);
    if (QFileInfo(config).isSymLink()) {
      EXPECT_EQ(QFileInfo(config).symLinkTarget(), config);
    } else if (QFileInfo(config).isFile()) {
      QFile::setPermissions(config, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
      EXPECT_EQ(shell_test::read_file(config), c.kept);
    } else {
      EXPECT_TRUE(QFileInfo(config).isDir());
      QDir(config).removeRecursively();
    }
    QFile::remove(config);
  }
  // Read-only by choice: written, and read-only again.
  shell_test::fresh_settings();
  base.write("config.ini", "audio_volume = 80\n");
  const QByteArray config_name = QFile::encodeName(config);
  chmod(config_name.constData(), 0444);
  make_app().init();
  boxes.boxes.clear();
  Settings::set_int(setting::audio_volume, 20);
  EXPECT_EQ(run_until([] { return true; }), 0);
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_TRUE(shell_test::read_file(config).contains("\naudio_volume = 20\n"));
  struct stat info;
  ASSERT_EQ(stat(config_name.constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0444u);
}

// A config.ini that is there but cannot be read (too large, a looping link)
// is kept as it is: the start says so, and the end writes nothing over it.
TEST_F(AppTest, AConfigThatCannotBeReadIsKept) {
  const QByteArray huge = "audio_volume = 80\n" + QByteArray(max_text_file_bytes, ';');
  struct Case {
    const char* what;
    std::function<void()> make;
    QString reason;
  };
  const QString config = base.path() + "config.ini";
  const Case cases[] = {
      {"over 1 MiB", [&] { base.write("config.ini", huge); }, "the file is larger than 1 MiB"},
      {"a link to itself", [&] { QFile::link(config, config); }, QString::fromLocal8Bit(std::strerror(ELOOP))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    shell_test::fresh_settings();
    QFile::remove(config);
    c.make();
    boxes.boxes.clear();
    make_app().init();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, english("cfg_kept") + "\n" + config + "\n" + c.reason);
    EXPECT_NE(english("cfg_kept"), english("cfg_load"));
    Settings::set_int(setting::audio_volume, 20);
    EXPECT_EQ(run_until([] { return true; }), 0);
    EXPECT_EQ(boxes.boxes.size(), 1u) << "a box at the end";
    app.reset();
    if (QFileInfo(config).isSymLink())
      EXPECT_EQ(QFileInfo(config).symLinkTarget(), config);
    else
      EXPECT_EQ(shell_test::read_file(config), huge);
  }
}

// A stop signal during the start ends it after the step that runs: while a
// box of the start is open (its event loop runs), and while none is, when
// no event loop would take the signal. The program then ends at once,
// saving what it has read: config.ini when it was read by then.
TEST_F(AppTest, AStopDuringTheStartEndsItAndSavesWhatWasRead) {
  struct Case {
    const char* what;
    const char* config;  // config.ini at the start, none when null
    std::function<void()> arrange;
    QByteArray saved;
  };
  const Case cases[] = {
      {"while the input driver is made", "audio_volume = 80\n",
       [this] { drivers.input->on_create = [] { raise(SIGTERM); }; }, QByteArray()},
      // Last: the boxes go to it, not to the recorder, from here on.
      {"during the cfg_load box", nullptr,
       [] {
         MsgBox::set_sink([](MsgBox::Kind, const QString&, const QString&) {
           raise(SIGTERM);
           QCoreApplication::processEvents();  // as the box's own loop would
         });
       },
       shell_test::read_file(VANTREL_GOLDEN_DIR "/config_defaults.ini")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    shell_test::fresh_settings();
    QFile::remove(base.path() + "config.ini");
    if (c.config) base.write("config.ini", c.config);
    App& a = make_app();
    c.arrange();
    a.init();
    MGui* window = main_window();
    EXPECT_TRUE(!window || !window->isVisible()) << "the start went on";
    // It ends at once: its event loop never turns, which would take the
    // timer and end with 2.
    bool turned = false;
    QTimer first_turn;
    first_turn.setSingleShot(true);
    QObject::connect(&first_turn, &QTimer::timeout, [&] {
      turned = true;
      QApplication::exit(2);
    });
    first_turn.start(0);
    EXPECT_EQ(a.run(), 0);
    EXPECT_FALSE(turned) << "the event loop ran";
    const QByteArray written = shell_test::read_file(base.path() + "config.ini");
    if (c.saved.isEmpty())
      EXPECT_TRUE(written.contains("\naudio_volume = 80\n"));
    else
      EXPECT_EQ(written, c.saved);
    app.reset();
  }
  MsgBox::set_sink(nullptr);
}

// The end of a program stopped by a signal waits on no box: nobody is there
// to answer it, so its text goes to standard error.
TEST_F(AppTest, AStoppedProgramWaitsOnNoBoxAtTheEnd) {
  make_app().init();
  base.write("config.ini/in_the_way", "");  // config.ini cannot be read any more
  boxes.boxes.clear();
  QTimer::singleShot(20, [] { raise(SIGTERM); });
  testing::internal::CaptureStderr();
  EXPECT_EQ(app->run(), 0);
  const std::string told = testing::internal::GetCapturedStderr();
  QApplication::closeAllWindows();  // the program ends here; the test's App goes on
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_NE(
      told.find(("Vantrel Warning: " + english("cfg_kept_at_end") + "\n" + base.path() + "config.ini").toStdString()),
      std::string::npos)
      << told;
}

// Made after the start, so destroyed at the exit: it notes whether the
// exit's saves had run by then (config.ini written), in the file `note`.
class MadeLate {
 public:
  explicit MadeLate(QString note, QString config) : note_(std::move(note)), config_(std::move(config)) {}
  ~MadeLate() {
    const bool saved = shell_test::read_file(config_).contains("\naudio_volume = 20\n");
    QFile file(note_);
    if (file.open(QIODevice::WriteOnly)) file.write(saved ? "after the saves" : "before the saves");
  }

 private:
  QString note_, config_;
};

// Qt ends the program with exit() from inside the event loop when the X
// server goes away: what the end saves is saved all the same, each branch
// the saves take, and before anything is destroyed (a static made after the
// start too, as the file-type patterns of a battery folder changed while
// the game ran are). In a process of its own, which the exit ends.
TEST_F(AppTest, AnExitFromInsideTheEventLoopSavesWhatTheEndSaves) {
  enum class Cheats { Untouched, Added, Emptied, Unwritable };
  struct Case {
    const char* what;
    const char* battery_folder;  // set while the game runs; "sram/sms" is the default
    Cheats cheats;
  };
  const Case cases[] = {
      {"the battery RAM", "sram/sms", Cheats::Untouched},
      {"the battery RAM to a folder changed meanwhile", "moved saves", Cheats::Untouched},
      {"a cheat list written", "sram/sms", Cheats::Added},
      {"a cheat list emptied", "sram/sms", Cheats::Emptied},
      // Told through the language and the message-box sink, on standard error.
      {"a failed write that tells", "sram/sms", Cheats::Unwritable},
  };
  const QByteArray game = [] {
    const std::vector<std::uint8_t> image = harness::fixture("sram_game", 32 * 1024);
    return QByteArray(reinterpret_cast<const char*>(image.data()), int(image.size()));
  }();
  const QString rom = base.write("roms/game.sms", game);
  const QString cheats = base.path() + "cheat/sms/game.cht";
  const QString told = base.path() + "stderr.txt", note = base.path() + "made_late.txt";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    base.write("config.ini", "audio_volume = 80\n");
    for (const char* folder : {"sram", "moved saves", "cheat"}) {
      QDir(base.path() + folder).removeRecursively();
      QFile::remove(base.path() + folder);
    }
    if (c.cheats == Cheats::Emptied) base.write("cheat/sms/game.cht", "00c000:12|lives\n");
    if (c.cheats == Cheats::Unwritable) base.write("cheat", "a file where the cheat folder goes");
    const QString moved = c.battery_folder == std::string("sram/sms") ? QString() : base.path() + c.battery_folder;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
      const int err = open(QFile::encodeName(told).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (err < 0 || dup2(err, STDERR_FILENO) < 0) _exit(5);
      App& a = make_app();
      a.init();
      static MadeLate made_late(note, base.path() + "config.ini");
      if (!EmuHost::instance->load_cart(rom, find_system("sms"))) _exit(3);
      EmuHost::instance->run_frame();  // the game writes its battery RAM
      Settings::set_int(setting::audio_volume, 20);
      Settings::set_string(setting::sms_path_sram, moved);
      if (c.cheats == Cheats::Added || c.cheats == Cheats::Unwritable)
        if (!CheatList::instance().add("00c000:12", "lives", true)) _exit(6);
      if (c.cheats == Cheats::Emptied)
        if (!CheatList::instance().remove(0)) _exit(6);
      QTimer::singleShot(20, [] { std::exit(1); });
      a.run();
      _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_TRUE(shell_test::read_file(base.path() + "config.ini").contains("\naudio_volume = 20\n"));
    const QByteArray srm = shell_test::read_file(base.path() + c.battery_folder + "/game.srm");
    ASSERT_EQ(srm.size(), 8192);
    EXPECT_EQ(srm.mid(0, 5), QByteArray("\001SAVE"));
    const QString stderr_text = QString::fromUtf8(shell_test::read_file(told));
    switch (c.cheats) {
      case Cheats::Untouched: EXPECT_FALSE(QFileInfo::exists(cheats)); break;
      case Cheats::Added: EXPECT_EQ(shell_test::read_file(cheats), "00c000:12|lives\n"); break;
      case Cheats::Emptied: EXPECT_FALSE(QFileInfo::exists(cheats)) << "an emptied list deletes its file"; break;
      case Cheats::Unwritable:
        EXPECT_TRUE(stderr_text.contains("Vantrel Warning: " + english("cheat_save") + "\n" + cheats + "\n"))
            << stderr_text.toStdString();
        EXPECT_NE(english("cheat_save"), "cheat_save");
        break;
    }
    if (c.cheats != Cheats::Unwritable) {
      EXPECT_FALSE(stderr_text.contains("Vantrel Warning")) << stderr_text.toStdString();
    }
    EXPECT_EQ(QString::fromLatin1(shell_test::read_file(note)), "after the saves");
  }
}

// F8 and File > Load state, through the main window and the program's link
// to the emulation host, on a slot that another game of the same name
// filled: its label says whose it is, both refuse it in the language's
// words, and the battery save after the stop is this game's, not the other
// game's blank RAM.
TEST_F(AppTest, TheMenuAndF8RefuseAnotherGamesState) {
  const std::vector<std::uint8_t> image = harness::fixture("sram_game", 32 * 1024);
  QByteArray game(reinterpret_cast<const char*>(image.data()), int(image.size()));
  QByteArray other = game;
  other[0x80] = 1;     // it erases its battery RAM
  other[0x90] = 0x47;  // a digest of its own
  const QString rom = base.write("roms/hello.sms", game);
  const QString other_rom = base.write("elsewhere/hello.sms", other);
  base.write("config.ini", "\n");
  make_app().init();
  EmuHost& host = *EmuHost::instance;
  MGui* main = main_window();
  ASSERT_TRUE(main);
  ASSERT_TRUE(host.load_cart(other_rom, find_system("sms")));
  host.run_frame();
  Settings::set_int(setting::save_slot, 3);
  host.save_state();
  host.unload();
  const QByteArray save(8192, 0x5A);
  base.write("sram/sms/hello.srm", save);

  ASSERT_TRUE(host.load_cart(rom, find_system("sms")));
  host.run_frame();
  // The program's language (another Language would take its place).
  const auto words = [](const char* key) { return Language::instance()->translate(QString::fromLatin1(key)); };
  const auto action = [&](const QString& text) -> QAction* {
    for (QAction* a : main->findChildren<QAction*>())
      if (a->text() == text) return a;
    return nullptr;
  };
  EXPECT_TRUE(action("4 - " + words("slot_other_game"))) << "the slot's label";
  const std::vector<std::uint8_t> ram = [] {
    const std::uint8_t* bytes = Emulator::memory_data(MemoryKind::CartRam);
    return std::vector<std::uint8_t>(bytes, bytes + Emulator::memory_size(MemoryKind::CartRam));
  }();
  const std::string refused = (words("state_other_game") + "4").toStdString();
  QAction* load_state = action(words("load_state"));
  ASSERT_TRUE(load_state);
  Settings::set_int(setting::save_slot, 3);
  load_state->trigger();
  EXPECT_EQ(drivers.screens[0]->message, refused);
  drivers.screens[0]->message.clear();
  main->show();
  main->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main));
  QTest::keyClick(main, Qt::Key_F8);
  EXPECT_EQ(drivers.screens[0]->message, refused);
  EXPECT_TRUE(std::equal(ram.begin(), ram.end(), Emulator::memory_data(MemoryKind::CartRam)));
  main->hide();  // while the host it tells of focus changes is there
  host.unload();
  EXPECT_EQ(shell_test::read_file(base.path() + "sram/sms/hello.srm"),
            QByteArray(reinterpret_cast<const char*>(ram.data()), int(ram.size())));
}

// Another process holding the base folder as a running copy does.
class OtherCopy : public OtherHolder {
 public:
  explicit OtherCopy(const QString& folder) : OtherHolder([folder] { return (new FolderLock)->take(folder); }) {}
};

// A second copy on a folder in use ends before it reads or writes anything
// there; once the first one has gone, crashed or not, the folder is free.
TEST_F(AppTest, ASecondCopyOnTheSameFolderEndsAtOnce) {
  base.write("config.ini", "audio_volume = 80\n");
  OtherCopy first(base.path());
  ASSERT_TRUE(first.held());
  App& a = make_app();
  try {
    a.init();
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.message(), english("folder_in_use") + "\n" + base.path());
    EXPECT_NE(e.message(), "folder_in_use\n" + base.path());
  }
  EXPECT_EQ(Settings::get_int(setting::audio_volume), 50) << "config.ini not read";
  EXPECT_EQ(shell_test::read_file(base.path() + "config.ini"), "audio_volume = 80\n");
  app.reset();

  first.crash();
  make_app().init();
  EXPECT_EQ(Settings::get_int(setting::audio_volume), 80);
  EXPECT_TRUE(boxes.boxes.empty());
  {
    OtherCopy second(base.path());
    EXPECT_FALSE(second.held()) << "the running copy holds its folder";
  }
  run_until([] { return true; });
  EXPECT_TRUE(shell_test::read_file(base.path() + "config.ini").contains("\naudio_volume = 80\n"));
  app.reset();
  OtherCopy after(base.path());
  EXPECT_TRUE(after.held()) << "released at the end";
}

// Another user who may read the folder takes the system's lock on it, as
// anyone may: the player's program starts all the same, and a second copy
// of the player's is still kept out.
TEST_F(AppTest, AnotherUsersLockOnTheFolderStopsNothing) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can run a process as another user";
  ASSERT_EQ(chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
  const QByteArray folder = QFile::encodeName(base.path());
  OtherHolder other([&folder] {
    if (setgid(65534) != 0 || setuid(65534) != 0) return false;
    const int fd = open(folder.constData(), O_RDONLY | O_DIRECTORY);
    return fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0;
  });
  if (!other.held()) GTEST_SKIP() << "the other user cannot reach " << folder.constData();
  base.write("config.ini", "audio_volume = 80\n");
  make_app().init();
  EXPECT_EQ(Settings::get_int(setting::audio_volume), 80) << "the start stopped at another user's lock";
  OtherCopy second(base.path());
  EXPECT_FALSE(second.held()) << "the running copy holds its folder";
  run_until([] { return true; });
  app.reset();
}

// XDG_DATA_HOME and HOME set for the time of one test.
class DataHome {
 public:
  DataHome(const QByteArray& data_home, const QByteArray& home) {
    set("XDG_DATA_HOME", data_home);
    set("HOME", home);
  }
  ~DataHome() {
    set("XDG_DATA_HOME", old_data_home);
    set("HOME", old_home);
  }

 private:
  static void set(const char* name, const QByteArray& value) {
    if (value.isNull())
      qunsetenv(name);
    else
      qputenv(name, value);
  }
  QByteArray old_data_home = qgetenv("XDG_DATA_HOME"), old_home = qgetenv("HOME");
};

TEST(BasePath, ADataFolderGetsTheShippedLanguageFiles) {
  BaseFolder program, data;
  program.write("language/english.xml", "<a/>");
  program.write("language/german.xml", "<b/>");
  data.write("vantrel/language/german.xml", "<edited/>");
  {
    QFile edited(data.path() + "vantrel/language/german.xml");
    ASSERT_TRUE(edited.open(QIODevice::ReadWrite));
    edited.setFileTime(QFileInfo(program.path() + "language/german.xml").lastModified().addSecs(60),
                       QFileDevice::FileModificationTime);
  }
  BasePathChoice chosen;
  {
    DataHome home(data.path().toUtf8(), qgetenv("HOME"));
    chosen = data_base_path(program.path().chopped(1));
  }
  EXPECT_EQ(chosen.path, data.path() + "vantrel/");
  EXPECT_EQ(chosen.unmade_folder, "");
  EXPECT_EQ(shell_test::read_file(chosen.path + "language/english.xml"), "<a/>");
  EXPECT_EQ(shell_test::read_file(chosen.path + "language/german.xml"), "<edited/>") << "newer kept";
  EXPECT_EQ(choose_base_path(program.path().chopped(1)).path, program.path());
}

// Without a data folder the program's own folder serves its shipped
// language files, and the folder that could not be made is named.
TEST(BasePath, NoDataFolderFallsBackOnTheShippedFiles) {
  BaseFolder program, scratch;
  program.write("language/english.xml", "<a/>");
  const QString blocker = scratch.write("file", "not a folder");  // nothing can be made below a file
  struct Case {
    const char* what;
    QByteArray data_home, home;
    QString unmade;
  } cases[] = {
      {"no HOME", QByteArray(), QByteArray(), "$HOME/.local/share/vantrel"},
      {"empty HOME", QByteArray(), "", "$HOME/.local/share/vantrel"},
      {"data home below a file", (blocker + "/data").toUtf8(), QByteArray(), blocker + "/data/vantrel"},
      {"home below a file", QByteArray(), blocker.toUtf8(), blocker + "/.local/share/vantrel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BasePathChoice chosen;
    {
      DataHome home(c.data_home, c.home);
      chosen = data_base_path(program.path().chopped(1));
    }
    EXPECT_EQ(chosen.path, program.path());
    EXPECT_EQ(chosen.unmade_folder, c.unmade);
  }
}

}  // namespace
