// Every writer of a user's file on a disk that is full: a battery save, a
// state slot, config.ini and the cheat file, each smaller and larger than
// Qt's 16 KiB write buffer. The old file stays whole, no temporary file is
// left, and the user is told which file was not written.
#include <gtest/gtest.h>

#include <QDir>

#include <functional>

#include "core/emulator.h"
#include "frontend/cheats/cheat_list.h"
#include "frontend/files/rom_file.h"
#include "frontend/settings/config_file.h"
#include "frontend/settings/settings.h"
#include "tests/frontend/emulation/cart_fixture.h"
#include "tests/support/full_disk.h"

namespace {

// 8 KiB, the default battery RAM size, of a pattern whose neighbouring bytes differ (5, 18, 31,
// ...), so a truncated or partly written file cannot match it.
const std::vector<std::uint8_t> kOldBytes = [] {
  std::vector<std::uint8_t> bytes(default_sram_size);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = std::uint8_t(i * 13 + 5);
  return bytes;
}();

struct Outcome {
  bool reported = false;  // the user was told, naming the file
  QString what;           // what told them
};

// Declared early because a Case's writer takes the fixture by reference.
class FullDiskTest;

struct Case {
  const char* name;
  const char* file;  // in the full folder
  std::vector<std::uint8_t> old_bytes;
  // Points the writer at the folder and makes it write `file` there.
  std::function<Outcome(FullDiskTest&, const QString& folder, const QString& path)> write;
};

// Runs on both kinds of full disk; the using declarations make the protected frames() and start()
// callable from the free-standing case writers.
class FullDiskTest : public CartTest, public ::testing::WithParamInterface<FullDisk::Kind> {
 public:
  using CartTest::frames;
  using CartTest::start;
  EmuHost& emu() { return *host; }
  bool message_red() const { return fakes.screens[0]->message_error; }
  // A box counts only when the path stands on a line of its own, between two newlines; otherwise
  // the last box's text, or "no box", explains the failure.
  Outcome box_naming(const QString& path) const {
    for (const QString& text : box_texts())
      if (text.contains(QLatin1Char('\n') + path + QLatin1Char('\n'))) return {true, text};
    return {false, box_texts().empty() ? QStringLiteral("no box") : box_texts().back()};
  }
  QString game() { return put(QStringLiteral("roms/game.sms"), sram_game()); }
  const std::string& screen_message() const { return fakes.screens[0]->message; }
};

std::vector<std::uint8_t> bytes_of(const QByteArray& text) { return {text.begin(), text.end()}; }

// Each line is "00C0", the index as two hex digits, ":01|", then the description and a newline.
// Two lines of 10 give 42 bytes; 90 lines of 220 give 90 × 231 = 20,790 bytes, past the 16 KiB
// buffer.
QByteArray cheat_lines(int count, int description_length) {
  QByteArray text;
  for (int i = 0; i < count; ++i)
    text +=
        QStringLiteral("00C0%1:01|").arg(i, 2, 16, QChar('0')).toLatin1() + QByteArray(description_length, 'd') + "\n";
  return text;
}

// Adding a cheat changes the list, so unloading the game has a cheat file to write into the full
// folder.
Outcome write_cheats(FullDiskTest& t, const QString& folder, const QString& path) {
  Settings::set_string(setting::sms_path_cheat, folder);
  if (!t.start(t.game(), "sms")) return {false, QStringLiteral("no start")};
  CheatList::instance().add(QStringLiteral("00C0AA:01"), QStringLiteral("one more"), false);
  t.emu().unload();
  return t.box_naming(path);
}

const Case cases[] = {
    {"battery RAM of 8 KiB", "game.srm", kOldBytes,
     [](FullDiskTest& t, const QString& folder, const QString& path) {
       Settings::set_string(setting::sms_path_sram, folder);
       if (!t.start(t.game(), "sms")) return Outcome{false, QStringLiteral("no start")};
       // After two frames the RAM differs from the old file, so unloading has a save to write.
       t.frames(2);  // the game counts its start in the RAM
       t.emu().unload();
       return t.box_naming(path);
     }},
    {"battery RAM of 32 KiB", "big.srm", std::vector<std::uint8_t>(32 * 1024, 0x5A),
     [](FullDiskTest&, const QString&, const QString& path) {
       RomFile file;
       file.set_path(path);
       const std::vector<std::uint8_t> ram(32 * 1024, 0xC3);
       const bool written = file.write(ram.data(), std::uint32_t(ram.size()));
       // Passes only when the write fails, status() is 0 and an error text is set.
       return Outcome{!written && file.status() == 0 && !file.error().isEmpty(), file.error()};
     }},
    {"state slot", "game.sa0", kOldBytes,
     [](FullDiskTest& t, const QString& folder, const QString&) {
       Settings::set_string(setting::sms_path_savestate, folder);
       Settings::set_int(setting::save_slot, 0);
       if (!t.start(t.game(), "sms")) return Outcome{false, QStringLiteral("no start")};
       t.frames(1);
       t.emu().save_state();
       const QString shown = QString::fromStdString(t.screen_message());
       // Slot 0 is named 1 to the user; the message must be red and carry the system's text for a
       // full device.
       return Outcome{t.message_red() && shown == QStringLiteral("Not saved in 1: No space left on device"), shown};
     }},
    {"config.ini", "config.ini", bytes_of("audio_volume = 20\n"),
     [](FullDiskTest&, const QString&, const QString& path) {
       QString reason;
       const bool saved = ConfigFile::save(path, &reason);
       return Outcome{!saved && !reason.isEmpty(), reason};
     }},
    {"cheat file of two lines", "game.cht", bytes_of(cheat_lines(2, 10)), write_cheats},
    {"cheat file of 20 KB", "game.cht", bytes_of(cheat_lines(90, 220)), write_cheats},
};

TEST_P(FullDiskTest, TheOldFileStaysWholeAndTheUserIsTold) {
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.boxes.clear();
    // A fresh folder per case, full1, full2 and so on, since both cheat cases write game.cht.
    const QString relative = QStringLiteral("full%1").arg(++n);
    const QString folder = in_base(relative);
    const QString path = folder + QLatin1Char('/') + QLatin1String(c.file);
    // The callback puts the case's old file into the folder that FullDisk makes full.
    FullDisk disk(GetParam(), folder.toStdString(), [&] { put(relative + QLatin1Char('/') + c.file, c.old_bytes); });
    if (!disk.ready()) GTEST_SKIP() << "this process may not mount a file system";
    const Outcome outcome = c.write(*this, folder, path);
    EXPECT_TRUE(outcome.reported) << outcome.what.toStdString();
    EXPECT_EQ(file_bytes(path), c.old_bytes);
    // Only the case's own file may remain in the folder.
    EXPECT_EQ(disk.names(), std::vector<std::string>{c.file}) << "a temporary file was left";
    // Cases that started the game leave it loaded; unloading here lets the next case start afresh.
    host->unload();
  }
}

// The real kind is named Tmpfs in test names, the other Interposed.
INSTANTIATE_TEST_SUITE_P(Disk, FullDiskTest, ::testing::Values(FullDisk::Kind::Real, FullDisk::Kind::Interposed),
                         [](const auto& info) { return info.param == FullDisk::Kind::Real ? "Tmpfs" : "Interposed"; });

}  // namespace
