// Every reader of a file the user names takes regular files only: a FIFO
// (which would wait for a writer for ever), a device without end and a folder
// are refused at once, with the reason, by config.ini, the language files,
// the cheat file and the emulator files (battery saves, state slots, BIOS,
// cartridges).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include <chrono>
#include <functional>
#include <future>

#include "frontend/cheats/cheat_list.h"
#include "frontend/files/rom_file.h"
#include "frontend/settings/config_file.h"
#include "frontend/support/base_path.h"
#include "frontend/support/language.h"
#include "frontend/support/msg_box.h"
#include "tests/frontend/files/settings_fixture.h"
#include "tests/support/event_bound.h"

namespace {

using files_test::SettingsFixture;

struct Kind {
  const char* name;
  const char* says;  // in the reason
  std::function<bool(const std::string& path)> make;
};

const Kind kinds[] = {
    {"pipe", "pipe", [](const std::string& path) { return mkfifo(path.c_str(), 0600) == 0; }},
    {"device without end", "device", [](const std::string& path) { return symlink("/dev/zero", path.c_str()) == 0; }},
    {"folder", "directory", [](const std::string& path) { return QDir().mkpath(QString::fromStdString(path)); }},
};

struct Reader {
  const char* name;
  const char* file;  // under the scratch folder
  // Reads the file; the reason it was refused, empty when it was not.
  std::function<QString(const QString& scratch, const QString& path)> read;
  bool names_the_kind;  // the reason says what the path is
};

QString last_box;

const Reader readers[] = {
    {"config.ini", "config.ini",
     [](const QString&, const QString& path) {
       QString reason;
       return ConfigFile::load(path, &reason) ? QString() : reason;
     },
     true},
    {"language file", "language/chosen.xml",
     [](const QString& scratch, const QString&) {
       Language language;
       language.set_path(scratch);
       language.set_file(QStringLiteral("chosen.xml"));
       last_box.clear();
       const bool usable = Language::is_valid_file(scratch, QStringLiteral("chosen.xml"));
       language.translate(QStringLiteral("ok"));  // warns and falls back
       return usable || !language.is_default() ? QString() : last_box;
     },
     false},
    {"cheat file", "cheat/sms/Game.cht",
     [](const QString&, const QString&) {
       last_box.clear();
       CheatList::instance().load(QStringLiteral("Game"), QStringLiteral("sms"));
       return last_box;
     },
     true},
    {"battery RAM, state, BIOS or cartridge", "sram/Game.srm",
     [](const QString&, const QString& path) {
       RomFile file;
       file.set_path(path);
       return file.load() ? QString() : file.error();
     },
     false},
};

class RegularFilesTest : public SettingsFixture {
 protected:
  void SetUp() override {
    base_path = scratch();
    Settings::set_string(setting::sms_path_cheat, QString());
    QFile english(scratch() + QStringLiteral("language/english.xml"));
    QDir().mkpath(scratch() + QStringLiteral("language"));
    ASSERT_TRUE(english.open(QIODevice::WriteOnly));
    english.write("<l><e><id>ok</id><body>OK</body></e></l>");
    MsgBox::set_sink([](MsgBox::Kind, const QString&, const QString& text) { last_box = text; });
  }
  void TearDown() override {
    MsgBox::set_sink(nullptr);
    base_path.clear();
  }
};

TEST_F(RegularFilesTest, EveryReaderRefusesWhatIsNoRegularFileAtOnce) {
  for (const Reader& reader : readers) {
    for (const Kind& kind : kinds) {
      SCOPED_TRACE(std::string(reader.name) + " as a " + kind.name);
      const QString path = scratch() + QLatin1String(reader.file);
      QDir().mkpath(QFileInfo(path).path());
      QDir(path).removeRecursively();
      QFile::remove(path);
      ASSERT_TRUE(kind.make(path.toStdString()));
      auto reading = std::async(std::launch::async, [&] { return reader.read(scratch(), path); });
      // A reader that refuses at once ends within the event bound however
      // busy the machine; one that waits for a writer never does.
      if (reading.wait_for(kEventBound) != std::future_status::ready) {
        ADD_FAILURE() << "the reader is still waiting";
        std::_Exit(1);  // it never returns: nothing else can run
      }
      const QString reason = reading.get();
      EXPECT_FALSE(reason.isEmpty()) << "taken as a file";
      if (reader.names_the_kind) {
        EXPECT_TRUE(reason.contains(QLatin1String(kind.says), Qt::CaseInsensitive)) << reason.toStdString();
      }
    }
  }
}

}  // namespace
