/*
 * Checks the cheat list front end: decoding of the two code forms into CheatEntry, the list's
 * limits and refusals, how active entries are mirrored into the core's CheatTable, and how the
 * per-cartridge .cht file is loaded and saved. The fixture points the sms cheat folder into a
 * fresh temporary directory, attaches a CoreCheatHost and captures every message box as "title:
 * text". CheatList and CheatTable are reached through instance(), so state carries over between
 * tests: SetUp must empty the list and sync the core first, and TearDown must detach the host and
 * the sink. File tests write bytes, load, change the list, save, and then compare the bytes on
 * disk, including .bak copies and files held by another lock holder.
 */
#include "frontend/cheats/cheat_list.h"
#include "core/cheat_table.h"

#include "core_cheat_host.h"
#include "frontend/settings/config_file.h"
#include "frontend/settings/settings.h"
#include "frontend/support/base_path.h"
#include "frontend/support/msg_box.h"
#include "frontend/support/save_lock.h"
#include "tests/support/other_holder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Each row pairs a code with its expected decode, or nullopt where decode must refuse. The rows
// cover both forms with and without separators, lower case, wrong lengths, mixed or doubled
// separators, blanks and a non-hex digit.
TEST(CheatDecode, TheThreeForms) {
  struct Case {
    const char* code;
    std::optional<CheatEntry> decoded;  // type, address, value, compare
  };
  // Builds the expected result for the nine-digit form: type 1 with address, value and compare,
  // where value and compare are cut to a byte as the fields hold them.
  auto gg = [](int address, int value, int compare) {
    CheatEntry e;
    e.type = 1;
    e.address = address;
    e.value = std::uint8_t(value);
    e.compare = std::uint8_t(compare);
    return std::optional<CheatEntry>(e);
  };
  // Builds the expected result for the form with the 00 lead byte; type and compare stay as a
  // fresh CheatEntry has them, so decode must leave those fields at the same defaults.
  auto ar = [](int address, int value) {
    CheatEntry e;
    e.address = address;
    e.value = std::uint8_t(value);
    return std::optional<CheatEntry>(e);
  };
  // For example, "7E0-F3C-2A9", "7e0f3c2a9" and both half-hyphenated spellings all give address
  // 0x30F3, value 0x7E and compare 0xF0. Case is ignored and the two hyphens are optional, but
  // "ABC--DEF0B2" and "ABC DEF 0B2" are refused. "00C0FF:01", "00C0FF01" and "00C0-FF01" give
  // 0xC0FF and 0x01, while a lead byte of 01 or a mix of '-' and ':' is refused.
  const Case cases[] = {
      {"7E0-F3C-2A9", gg(0x30F3, 0x7E, 0xF0)},
      {"7e0f3c2a9", gg(0x30F3, 0x7E, 0xF0)},
      {"7e0-f3c2a9", gg(0x30F3, 0x7E, 0xF0)},
      {"7e0f3c-2a9", gg(0x30F3, 0x7E, 0xF0)},
      {"ABC-DEF-0B2", gg(0x0CDE, 0xAB, 0x3A)},
      {"ABCDEF0B2", gg(0x0CDE, 0xAB, 0x3A)},
      {"3A5-C2E-5F1", gg(0x15C2, 0x3A, 0xEE)},
      {"00C0FF:01", ar(0xC0FF, 0x01)},
      {"00C0FF01", ar(0xC0FF, 0x01)},
      {"00C0-FF01", ar(0xC0FF, 0x01)},
      {"00c0ff:ee", ar(0xC0FF, 0xEE)},
      {"01C0FF:01", std::nullopt},
      {"C0FF01", std::nullopt},      // the core's short form is not offered
      {"00C0-FF:01", std::nullopt},  // separators of two forms
      {"00C0FF:1", std::nullopt},
      {"00C0FF:011", std::nullopt},
      {"ABC-DEF-0B", std::nullopt},
      {"ABC-DEF-0B23", std::nullopt},
      {"ABC--DEF0B2", std::nullopt},
      {"ABC DEF 0B2", std::nullopt},  // the core would drop the blanks
      {" 00C0FF01", std::nullopt},
      {"00C0FF01 ", std::nullopt},
      {"ABG-DEF-0B2", std::nullopt},
      {"", std::nullopt},
  };
  // e is fresh for each row, so fields left over from an earlier row cannot make a later check
  // pass. ASSERT_EQ stops at the first wrong accept or refuse, so a refused code never reaches the
  // field checks.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    CheatEntry e;
    ASSERT_EQ(CheatList::decode(c.code, e), c.decoded.has_value());
    if (!c.decoded) continue;
    EXPECT_EQ(e.type, c.decoded->type);
    EXPECT_EQ(e.address, c.decoded->address);
    EXPECT_EQ(e.value, c.decoded->value);
    EXPECT_EQ(e.compare, c.decoded->compare);
  }
}

class CheatListTest : public ::testing::Test {
 protected:
  // The order matters here. Settings are registered before the cheat path is set, the path is set
  // before anything saves, and the host is attached before the empty save and sync_to_core, so the
  // core's table ends up empty as well.
  void SetUp() override {
    ConfigFile::register_settings();
    ASSERT_TRUE(folder.isValid());
    Settings::set_string(setting::sms_path_cheat, folder.path() + "/cheats");
    base_path = folder.path() + "/program/";
    list.set_host(&host);
    list.save(QString(), "sms");  // empties the list
    list.sync_to_core();
    // Records every message box. Tests that expect silence check that warnings is empty, and the
    // others compare the exact "title: text" strings.
    MsgBox::set_sink([this](MsgBox::Kind, const QString& title, const QString& text) {
      warnings.push_back((title + ": " + text).toStdString());
    });
  }
  // Resets the shared state: no sink, no host and an empty sms path, so the next test starts from
  // nothing.
  void TearDown() override {
    MsgBox::set_sink(nullptr);
    list.set_host(nullptr);
    Settings::set_string(setting::sms_path_cheat, QString());
  }

  // Gives "00C0", then n as two lower-case hex digits, then ":01". For example, code(20) is
  // "00C014:01". This gives a distinct address for each n from 0 to 255, which is why callers use
  // i % 256.
  static QString code(int n) { return QString("00C0%1:01").arg(n, 2, 16, QChar('0')); }
  QString cheat_file(const QString& name) const { return folder.path() + "/cheats/" + name; }
  void write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  // "<missing>" stands in for a file that cannot be opened, so an absent file can be compared like
  // any content.
  static QByteArray read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }

  QTemporaryDir folder;
  CoreCheatHost host;
  // A reference to the shared instance, so every test works on the same list.
  CheatList& list = CheatList::instance();
  std::vector<std::string> warnings;
};

// Fills the list to kMaxActive active codes, which the core's count shows to be 20. A twenty-first
// active add is refused with nothing kept, and an inactive one is kept but cannot be switched on
// while the table is full. Editing keeps the active flag and replaces the entry in the table
// without changing its count. Switching one code off frees a slot, and removing an active entry
// takes it out of the table.
TEST_F(CheatListTest, TheTwentyFirstActiveCodeIsRefusedWholly) {
  for (int i = 0; i < CheatList::kMaxActive; ++i) ASSERT_TRUE(list.add(code(i), "on", true)) << i;
  EXPECT_EQ(CheatTable::instance().count(), 20);
  EXPECT_FALSE(list.add(code(20), "one too many", true));
  EXPECT_EQ(list.count(), 20);  // nothing half-added
  EXPECT_EQ(CheatTable::instance().count(), 20);

  ASSERT_TRUE(list.add(code(20), "off", false));
  EXPECT_FALSE(list.toggle(20));
  EXPECT_FALSE(list.entry(20).active);
  // "7E0-F3C-2A9" decodes to address 0x30F3, the same result the decode table expects.
  ASSERT_TRUE(list.edit(3, "7E0-F3C-2A9", "changed"));  // keeps its active flag
  EXPECT_TRUE(list.entry(3).active);
  EXPECT_EQ(list.entry(3).address, 0x30F3);
  EXPECT_EQ(CheatTable::instance().count(), 20);

  ASSERT_TRUE(list.toggle(0));  // off: room for one more
  EXPECT_EQ(CheatTable::instance().count(), 19);
  EXPECT_TRUE(list.toggle(20));
  EXPECT_EQ(CheatTable::instance().count(), 20);
  EXPECT_TRUE(list.remove(20));
  EXPECT_EQ(CheatTable::instance().count(), 19);
}

// Each refused call must leave the list and the table as they were. The refusals are a bad code, a
// description holding a line break or ending in CR, which would break the one-line-per-code file,
// a description as long as the whole line limit, and positions out of range.
TEST_F(CheatListTest, RefusalsChangeNothing) {
  ASSERT_TRUE(list.add("00C000:01", "first", true));
  EXPECT_FALSE(list.add("01C0FF:01", "bad code", true));
  EXPECT_FALSE(list.add("00C0FF:01", "two\nlines", false));
  EXPECT_FALSE(list.add("00C0FF:01", "ends with\r", false));
  EXPECT_FALSE(list.add("00C0FF:01", QString(CheatList::kMaxLineBytes, 'x'), false));
  EXPECT_FALSE(list.edit(0, "bad", "x"));
  EXPECT_FALSE(list.edit(1, "00C0FF:01", "no such position"));
  EXPECT_FALSE(list.edit(-1, "00C0FF:01", "no such position"));
  EXPECT_FALSE(list.remove(1));
  EXPECT_FALSE(list.toggle(-1));
  ASSERT_EQ(list.count(), 1);
  EXPECT_EQ(list.entry(0).description, "first");
  EXPECT_EQ(CheatTable::instance().count(), 1);
}

// A save writes one "code|description\n" line per entry, in list order and with each code exactly
// as typed, then unloads the list. Only the first '|' splits a line, so "a|b" comes back whole.
// Reloaded entries are all inactive, and the core holds none of them. The expected bytes are in
// the local 8-bit encoding.
TEST_F(CheatListTest, RoundTripThroughTheFolder) {
  ASSERT_TRUE(list.add("ABC-DEF-0B2", "Infinite lives", true));
  ASSERT_TRUE(list.add("00c0ff01", "a|b", false));  // a description may hold the separator
  ASSERT_TRUE(list.add("00C0-FF02", "", false));
  ASSERT_TRUE(list.add("7E0F3C2A9", QString::fromUtf8("Énergie ∞"), true));
  ASSERT_TRUE(list.save("Game", "sms"));
  EXPECT_EQ(list.count(), 0);
  EXPECT_EQ(
      read(cheat_file("Game.cht")),
      QString::fromUtf8("ABC-DEF-0B2|Infinite lives\n00c0ff01|a|b\n00C0-FF02|\n7E0F3C2A9|Énergie ∞\n").toLocal8Bit());

  list.load("Game", "sms");
  ASSERT_EQ(list.count(), 4);
  EXPECT_EQ(list.entry(0).code, "ABC-DEF-0B2");
  EXPECT_EQ(list.entry(1).description, "a|b");
  EXPECT_EQ(list.entry(2).description, "");
  EXPECT_EQ(list.entry(3).description, QString::fromUtf8("Énergie ∞"));
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(list.entry(i).active);
  EXPECT_EQ(CheatTable::instance().count(), 0);
  EXPECT_TRUE(warnings.empty());
}

// The gg key has its own path setting. The sg and nes keys fall back to "cheat" under the base
// path the fixture set. The gg setting is cleared at the end because TearDown resets only the sms
// path.
TEST_F(CheatListTest, FolderOfEachSystemKey) {
  Settings::set_string(setting::gg_path_cheat, "/somewhere/gg");
  EXPECT_EQ(CheatList::folder("gg"), "/somewhere/gg");
  EXPECT_EQ(CheatList::folder("sg"), base_path + "cheat");
  EXPECT_EQ(CheatList::folder("nes"), base_path + "cheat");
  Settings::set_string(setting::gg_path_cheat, QString());
}

// Saving with no cartridge name leaves ".cht" alone. Emptying Game's list deletes Game.cht without
// keeping a .bak, because every line was a code, and the other files stay. Saving an empty list
// for a cartridge that never had a file counts as success.
TEST_F(CheatListTest, EmptyingTheListDeletesOnlyTheCartridgesFile) {
  write(cheat_file("Game.cht"), "00C0FF:01|x\n");
  write(cheat_file(".cht"), "00C0FF:01|x\n");
  write(cheat_file("Other.cht"), "00C0FF:01|x\n");
  EXPECT_TRUE(list.save(QString(), "sms"));  // unload with no cartridge
  EXPECT_TRUE(QFile::exists(cheat_file(".cht")));
  list.load("Game", "sms");
  ASSERT_TRUE(list.remove(0));
  EXPECT_TRUE(list.save("Game", "sms"));
  EXPECT_FALSE(QFile::exists(cheat_file("Game.cht")));
  EXPECT_FALSE(QFile::exists(cheat_file("Game.cht.bak")));
  EXPECT_TRUE(QFile::exists(cheat_file(".cht")));
  EXPECT_TRUE(QFile::exists(cheat_file("Other.cht")));
  list.load("Missing", "sms");
  ASSERT_TRUE(list.add(code(1), "gone again", false));
  ASSERT_TRUE(list.remove(0));
  EXPECT_TRUE(list.save("Missing", "sms"));  // no file is no error
  list.load(QString(), "sms");
  EXPECT_EQ(list.count(), 0);
  EXPECT_TRUE(warnings.empty());
}

// A file the player did not change through the program is theirs: it is
// never rewritten, however much of it the list could not show.
TEST_F(CheatListTest, AnUnchangedListLeavesItsFileAsItWas) {
  // 10000 lines go well past kMaxEntries, yet even this file must come back byte for byte, with no
  // .bak, after a load and save without edits.
  QByteArray many;
  for (int i = 0; i < 10000; ++i) many += code(i % 256).toLatin1() + "|hand-written " + QByteArray::number(i) + "\n";
  const std::pair<const char*, QByteArray> files[] = {
      {"ten thousand codes", many},
      {"notes only", "my notes on this game\nlevel 3: the key is behind the waterfall\n"},
      {"codes and notes", "00C0FF:01|lives\nremember: 00C0FE is the timer\n"},
      {"every line a code", "00C0FF:01|lives\n00C0FE:02|\n"},
  };
  for (const auto& [what, bytes] : files) {
    SCOPED_TRACE(what);
    write(cheat_file("Game.cht"), bytes);
    list.load("Game", "sms");
    if (list.count() > 0) {
      // Switching a code on is not written to the file, so it does not count as a change.
      ASSERT_TRUE(list.toggle(0));  // not stored: no change of the file
    }
    EXPECT_TRUE(list.save("Game", "sms"));
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(read(cheat_file("Game.cht")), bytes);
    EXPECT_FALSE(QFile::exists(cheat_file("Game.cht.bak")));
  }
  EXPECT_TRUE(warnings.empty());
}

// Once the player changes the list, the file gets the list; lines the list
// could not hold live on, byte for byte, in the .bak file beside it.
TEST_F(CheatListTest, AChangedListKeepsWhatItCouldNotReadBeside) {
  // Each case loads the file, removes the first entry, adds one and saves. Game.cht then holds
  // exactly the list's lines, and .bak holds the original bytes only when the list dropped
  // something: a note line, codes past the hundredth, or an overlong line. Blank lines and CRLF
  // endings are not counted as lost.
  QByteArray hundred_and_one;
  for (int i = 0; i < 101; ++i) hundred_and_one += code(i).toLatin1() + "|code " + QByteArray::number(i) + "\n";
  struct Case {
    const char* what;
    QByteArray bytes;
    bool kept_beside;
  };
  const Case cases[] = {
      {"notes among the codes", "00C0FF:01|lives\nremember: 00C0FE is the timer\n", true},
      {"more codes than the list holds", hundred_and_one, true},
      {"a line too long", "00C0FF:01|" + QByteArray(CheatList::kMaxLineBytes, 'x') + "\n00C0FE:01|y\n", true},
      {"every line a code", "00C0FF:01|lives\n\n00C0FE:02|\r\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the folder so that a .bak from the previous case cannot shift this case's backup
    // name.
    QDir(folder.path() + "/cheats").removeRecursively();
    write(cheat_file("Game.cht"), c.bytes);
    list.load("Game", "sms");
    ASSERT_TRUE(list.remove(0));
    ASSERT_TRUE(list.add("00C0AA:01", "new", false));
    // Built from the list after the edit. For the 101-line file that means codes 1 to 99, then the
    // new code.
    const QByteArray expected = [&] {
      QByteArray text;
      for (int i = 0; i < list.count(); ++i)
        text += list.entry(i).code.toLatin1() + "|" + list.entry(i).description.toLatin1() + "\n";
      return text;
    }();
    ASSERT_TRUE(list.save("Game", "sms"));
    EXPECT_EQ(read(cheat_file("Game.cht")), expected);
    EXPECT_EQ(read(cheat_file("Game.cht.bak")), c.kept_beside ? c.bytes : QByteArray("<missing>"));
  }
  // An earlier .bak is not replaced: the next free name takes the file.
  write(cheat_file("Game.cht"), "first notes\n");
  // "first notes" is not a code, so the list starts empty and the saved change moves the note into
  // Game.cht.bak. The second round finds that name taken and uses Game.cht.bak2.
  list.load("Game", "sms");
  ASSERT_TRUE(list.add("00C0AA:01", "new", false));
  ASSERT_TRUE(list.save("Game", "sms"));
  write(cheat_file("Game.cht"), "second notes\n");
  list.load("Game", "sms");
  ASSERT_TRUE(list.add("00C0AA:01", "new", false));
  ASSERT_TRUE(list.save("Game", "sms"));
  EXPECT_EQ(read(cheat_file("Game.cht.bak")), "first notes\n");
  EXPECT_EQ(read(cheat_file("Game.cht.bak2")), "second notes\n");
  EXPECT_TRUE(warnings.empty());
}

// "00C003:01|" is 10 bytes, so that line is kMaxLineBytes + 10 long and is skipped, while the
// 00C004 line is exactly kMaxLineBytes before its CRLF and is kept. Lines with no '|', a bad code,
// a leading blank or no content are also skipped, and a last line without a line end is kept.
TEST_F(CheatListTest, LoadingSkipsWhatIsNotACodeLine) {
  QByteArray file;
  file += "00C001:01|plain\n";
  file += "no separator here\n";
  file += "01C0FF:01|not a code\n";
  file += " 00C002:01|leading blank\n";
  file += "00C003:01|" + QByteArray(CheatList::kMaxLineBytes, 'x') + "\n";         // too long
  file += "00C004:01|" + QByteArray(CheatList::kMaxLineBytes - 10, 'y') + "\r\n";  // just fits
  file += "00C005:01|\n";
  file += "\n";
  file += "00C006:01|last, with no line end";
  write(cheat_file("Game.cht"), file);
  list.load("Game", "sms");
  std::vector<std::string> codes;
  for (int i = 0; i < list.count(); ++i) codes.push_back(list.entry(i).code.toStdString());
  EXPECT_EQ(codes, (std::vector<std::string>{"00C001:01", "00C004:01", "00C005:01", "00C006:01"}));
  // The length is kMaxLineBytes - 10, so the CR of the CRLF was stripped and not kept in the
  // description.
  EXPECT_EQ(list.entry(1).description.size(), CheatList::kMaxLineBytes - 10);
  EXPECT_EQ(list.entry(3).description, "last, with no line end");
}

// Of 101 lines, only the first kMaxEntries are loaded, in file order, so entry 99 is "code 99".
// After that, even an inactive add is refused.
TEST_F(CheatListTest, AtMostAHundredCodesAreLoaded) {
  QByteArray file;
  for (int i = 0; i < 101; ++i) file += code(i).toLatin1() + "|code " + QByteArray::number(i) + "\n";
  write(cheat_file("Game.cht"), file);
  list.load("Game", "sms");
  ASSERT_EQ(list.count(), CheatList::kMaxEntries);
  EXPECT_EQ(list.entry(99).description, "code 99");
  EXPECT_FALSE(list.add(code(101), "one more", false));
}

// The cheat path runs through a plain file, so the folder cannot be made. The save fails with one
// warning and the list is kept.
TEST_F(CheatListTest, AnUnwritableFolderIsReportedAndKeepsTheList) {
  write(folder.path() + "/plain-file", "");
  Settings::set_string(setting::sms_path_cheat, folder.path() + "/plain-file/cheats");
  ASSERT_TRUE(list.add("00C0FF:01", "kept", true));
  EXPECT_FALSE(list.save("Game", "sms"));
  ASSERT_EQ(warnings.size(), 1u);
  const std::string path = (folder.path() + "/plain-file/cheats/Game.cht").toStdString();
  // rfind with position 0 is a starts-with test: the text must begin with the title, the
  // cheat_save key and the full file path, each on its own line.
  EXPECT_EQ(warnings[0].rfind("Vantrel Warning: cheat_save\n" + path + "\n", 0), 0u) << warnings[0];
  ASSERT_EQ(list.count(), 1);
  EXPECT_EQ(list.entry(0).description, "kept");
}

// A folder of the file's name: reported when the cartridge starts, and left
// where it is when the list would go there.
TEST_F(CheatListTest, AFolderOfTheFilesNameIsReportedAndKept) {
  // A directory stands where Game.cht should be. Loading warns with cheat_unreadable, and saving
  // fails with a second warning, leaving the directory, its content and the list as they were.
  QDir().mkpath(cheat_file("Game.cht/inside"));
  list.load("Game", "sms");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].rfind("Vantrel Warning: cheat_unreadable\n" + cheat_file("Game.cht").toStdString(), 0), 0u)
      << warnings[0];
  ASSERT_TRUE(list.add("00C0FF:01", "new", false));
  EXPECT_FALSE(list.save("Game", "sms"));
  EXPECT_EQ(warnings.size(), 2u);
  EXPECT_TRUE(QFileInfo(cheat_file("Game.cht/inside")).isDir());
  EXPECT_EQ(list.count(), 1);
}

TEST_F(CheatListTest, AFailedWriteLeavesTheOldFileWhole) {
  // The folder is made read-only while the old file stays writable. The old bytes must survive, so
  // a save cannot write into the existing file in place. Permissions are restored before any check
  // so the temporary folder can still be removed.
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser writes into read-only folders";
  write(cheat_file("Game.cht"), "00C0FF:01|old\n");
  ASSERT_TRUE(list.add("00C0FF:02", "new", false));
  const QString cheats = folder.path() + "/cheats";
  QFile::setPermissions(cheats, QFile::ReadOwner | QFile::ExeOwner);
  const bool saved = list.save("Game", "sms");
  QFile::setPermissions(cheats, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  EXPECT_FALSE(saved);
  EXPECT_EQ(read(cheat_file("Game.cht")), "00C0FF:01|old\n");
  EXPECT_EQ(list.count(), 1);
}

// The cheat file takes the saves' road: a file not the player's alone, or
// reached through another user's link, is told and neither read nor
// written; one another copy of the program holds (it plays the game) is
// left to it, and a changed list says it could not be kept there.
TEST_F(CheatListTest, TheCheatFileIsReadAndWrittenOnlyAsTheSavesAre) {
  // The secret sits in a private file, and each case plants a path from Game.cht to it or a lock
  // on Game.cht.
  const QByteArray secret = "00C0FF:01|the player's private notes\n";
  const QString private_file = folder.path() + "/private/notes.cht";
  // needs_root cases are skipped when not running as the superuser. An empty told_at_load means
  // loading must show nothing.
  struct Case {
    const char* what;
    bool needs_root;
    std::function<void()> plant;
    std::string told_at_load;  // empty: nothing
    std::string told_at_save;
  };
  const std::string game = cheat_file("Game.cht").toStdString();
  // Holds the third case's lock until the end of its loop pass.
  std::unique_ptr<OtherHolder> other;
  const Case cases[] = {
      {"a second hard link to a private file", false,
       [&] {
         // The hard link makes Game.cht a second name for the private file, so the file has two
         // links.
         QDir().mkpath(folder.path() + "/cheats");
         ASSERT_EQ(
             ::link(QFile::encodeName(private_file).constData(), QFile::encodeName(cheat_file("Game.cht")).constData()),
             0);
       },
       "cheat_unreadable\n" + game + "\nthe file has more than one hard link",
       "cheat_save\n" + game + "\nthe file has more than one hard link"},
      {"another user's link as the cheat folder", true,
       [&] {
         // Makes the cheat folder a link to the private folder, gives the link an owner other than
         // the running superuser, and moves the notes into place as Game.cht.
         ASSERT_EQ(symlink(QFile::encodeName(folder.path() + "/private").constData(),
                           QFile::encodeName(folder.path() + "/cheats").constData()),
                   0);
         ASSERT_EQ(lchown(QFile::encodeName(folder.path() + "/cheats").constData(), 65534, 65534), 0);
         ::rename(QFile::encodeName(private_file).constData(), QFile::encodeName(cheat_file("Game.cht")).constData());
       },
       "cheat_unreadable\n" + game + "\nthe folder " + (folder.path() + "/cheats").toStdString() +
           " is a link another user made",
       "cheat_save\n" + game + "\nthe folder " + (folder.path() + "/cheats").toStdString() +
           " is a link another user made"},
      {"another copy of the program playing the game", false,
       [&] {
         // Another holder takes the save lock on Game.cht. Loading then reads nothing and says
         // nothing, but a save of a changed list is refused with a message.
         write(cheat_file("Game.cht"), secret);
         const QString path = cheat_file("Game.cht");
         other =
             std::make_unique<OtherHolder>([path] { return (new SaveLock)->take(path).hold == SaveLock::Hold::Held; });
         ASSERT_TRUE(other->held());
       },
       "", "cheat_save\n" + game + "\nanother copy of Vantrel is playing this game"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needs_root && geteuid() != 0) continue;
    QDir(folder.path() + "/cheats").removeRecursively();
    // Removes a cheat folder left behind as a link, which removeRecursively may not clear.
    QFile::remove(folder.path() + "/cheats");
    write(private_file, secret);
    chmod(QFile::encodeName(private_file).constData(), 0600);
    c.plant();
    // Resolved before loading, so the secret is checked at the real file even when it is reached
    // through a link or a second name.
    const QString read_back = QFileInfo(cheat_file("Game.cht")).canonicalFilePath();
    warnings.clear();
    list.load("Game", "sms");
    EXPECT_EQ(list.count(), 0) << "the file was read";
    if (c.told_at_load.empty())
      EXPECT_TRUE(warnings.empty());
    else
      EXPECT_EQ(warnings, std::vector<std::string>{"Vantrel Warning: " + c.told_at_load});
    warnings.clear();
    // Adding makes the list changed, so the save must try to write and then refuse.
    ASSERT_TRUE(list.add("00C0AA:01", "new", false));
    EXPECT_FALSE(list.save("Game", "sms"));
    EXPECT_EQ(warnings, std::vector<std::string>{"Vantrel Warning: " + c.told_at_save});
    EXPECT_EQ(read(read_back), secret);
    // Unloads the list, releases the other holder's lock and deletes the real file, so the next
    // case starts clean.
    list.save(QString(), "sms");
    other.reset();
    QFile::remove(read_back);
  }
}

}  // namespace
