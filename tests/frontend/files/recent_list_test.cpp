// The recent list over its ten settings: adding, the lock, clearing,
// compaction, and Linux paths that "config.ini" would otherwise change.
#include <gtest/gtest.h>

#include <QFile>

#include "frontend/files/recent_list.h"
#include "tests/frontend/files/settings_fixture.h"

using files_test::SettingsFixture;

namespace {

// Each test starts from the settings that SettingsFixture provides, and the slots are read back as
// the ten settings "recent0" to "recent9". Slot 0 holds the newest entry.
class RecentListTest : public SettingsFixture {
 protected:
  // Entries take the plain form "key | path". For example, entry(3) is "sms | /roms/game3.sms".
  static QString entry(int n) { return QStringLiteral("sms | /roms/game%1.sms").arg(n); }
  // Reads the slots straight from Settings rather than through a RecentList, so it shows what was
  // actually stored.
  static QStringList stored() {
    QStringList values;
    for (int i = 0; i < 10; ++i) values << Settings::get_string(QStringLiteral("recent%1").arg(i));
    return values;
  }
  // Ten entries, entry(9) the newest.
  static void fill() {
    RecentList list;
    for (int n = 0; n < 10; ++n) ASSERT_TRUE(list.add(entry(n)));
    list.store();
  }
};

// After fill, slot 0 holds entry(9). Adding entry(10) pushes the others down one place, and
// entry(0) falls off the end of slot 9.
TEST_F(RecentListTest, AnEleventhEntryDropsTheOldest) {
  fill();
  RecentList list;
  EXPECT_EQ(list.count(), 10);
  ASSERT_TRUE(list.add(entry(10)));
  list.store();
  QStringList expected;
  for (int n = 10; n >= 1; --n) expected << entry(n);
  EXPECT_EQ(stored(), expected);
}

TEST_F(RecentListTest, AnEntryAlreadyListedKeepsItsPlace) {
  fill();
  RecentList list;
  const QStringList before = list.entries();
  // Re-adding entry(5), which sits at index 4, returns false and leaves the order untouched. It is
  // not moved to the front.
  EXPECT_FALSE(list.add(before.at(4)));
  EXPECT_EQ(list.entries(), before);
  // Compared exactly: another case is another entry.
  EXPECT_TRUE(list.add(before.at(4).toUpper()));
}

// With the lock set, add refuses even a new entry, and the stored settings still match the list.
TEST_F(RecentListTest, TheLockKeepsTheListAsItIs) {
  fill();
  Settings::set_bool(setting::recent_lock, true);
  RecentList list;
  EXPECT_FALSE(list.add(entry(42)));
  EXPECT_EQ(list.entries(), stored());
}

// No store() is called before reading back, so building the list alone must pack the three entries
// into slots 0 to 2 and write the emptied slots back as empty strings.
TEST_F(RecentListTest, FreePlacesInTheMiddleAreCompactedWhenAListIsMade) {
  Settings::set_string(QStringLiteral("recent0"), entry(0));
  Settings::set_string(QStringLiteral("recent3"), entry(3));
  Settings::set_string(QStringLiteral("recent9"), entry(9));
  RecentList list;
  const QStringList expected = {entry(0), entry(3), entry(9), {}, {}, {}, {}, {}, {}, {}};
  EXPECT_EQ(list.entries(), expected);
  EXPECT_EQ(stored(), expected);
}

TEST_F(RecentListTest, ClearingAndStoringEmptiesAllTen) {
  fill();
  RecentList list;
  list.clear();
  list.store();
  // QVector<QString>(10) gives ten empty strings, one for each cleared slot.
  EXPECT_EQ(stored(), QStringList(QVector<QString>(10).toList()));
  // An empty entry is never added, even to a list with free slots.
  EXPECT_FALSE(list.add(QString()));
}

TEST_F(RecentListTest, OrdinaryPathsKeepThePlainEntryFormat) {
  EXPECT_EQ(RecentList::make_entry(QStringLiteral("gg"), QStringLiteral("/home/me/roms/Puzzle (E).zip")),
            QStringLiteral("gg | /home/me/roms/Puzzle (E).zip"));
  EXPECT_EQ(RecentList::make_entry(QStringLiteral("sms"), QStringLiteral("/roms/Ünï 日本.sms")),
            QStringLiteral("sms | /roms/Ünï 日本.sms"));
}

// The first path holds a newline followed by text shaped like another config.ini line. Tab, CR and
// DEL are refused the same way, both by make_entry (empty result) and by add.
TEST_F(RecentListTest, PathsWithControlCharactersAreNotAdded) {
  for (const char* path :
       {"/roms/a\nrecent9 = sms | /x.sms", "/roms/tab\there.sms", "/roms/cr\r.sms", "/roms/\x7f.sms"}) {
    EXPECT_TRUE(RecentList::make_entry(QStringLiteral("sms"), QString::fromUtf8(path)).isEmpty()) << path;
    RecentList list;
    EXPECT_FALSE(list.add(QStringLiteral("sms | ") + QString::fromUtf8(path))) << path;
  }
}

TEST_F(RecentListTest, LinuxPathsRoundTripThroughConfigIni) {
  // Holds a bar, an equals sign, leading and trailing spaces, percent signs, no-break spaces and
  // quotes, all of which an ini writer or reader could alter. The test asks only that split_entry
  // gives back each path exactly.
  const QString paths[] = {
      QStringLiteral("/roms/a|b.sms"),           QStringLiteral("/roms/a=b.sms"),
      QStringLiteral("/roms/ lead.sms"),         QStringLiteral("/roms/trail.sms "),
      QStringLiteral("  /roms/both ends.sms  "), QStringLiteral("/roms/100%.sms"),
      QStringLiteral("/roms/%7C.sms"),           QStringLiteral("/roms/\u00a0nbsp.sms\u00a0"),
      QStringLiteral("/roms/\"quoted\""),        QStringLiteral("'/roms/single'"),
  };
  {
    RecentList list;
    for (const QString& path : paths) ASSERT_TRUE(list.add(RecentList::make_entry(QStringLiteral("gg"), path)));
    list.store();
  }
  const QString config = scratch() + QStringLiteral("config.ini");
  ASSERT_TRUE(ConfigFile::save(config));
  // Empties the slots before loading, so the entries compared below can only have come from the
  // file.
  for (int i = 0; i < 10; ++i) Settings::set_string(QStringLiteral("recent%1").arg(i), {});
  ASSERT_TRUE(ConfigFile::load(config));

  const QStringList entries = RecentList().entries();
  ASSERT_EQ(entries.size(), 10);
  for (int i = 0; i < 10; ++i) {
    QString key, path;
    ASSERT_TRUE(RecentList::split_entry(entries.at(i), &key, &path)) << entries.at(i).toStdString();
    EXPECT_EQ(key, QStringLiteral("gg"));
    // The last path added is the newest, so slot i holds paths[9 - i].
    EXPECT_EQ(path, paths[9 - i]) << entries.at(i).toStdString();
  }
}

TEST(RecentListSplit, KeyAndPathOfAnEntry) {
  QString key, path;
  EXPECT_TRUE(RecentList::split_entry(QStringLiteral("gg | C:/roms/puzzle.zip"), &key, &path));
  EXPECT_EQ(key, QStringLiteral("gg"));
  EXPECT_EQ(path, QStringLiteral("C:/roms/puzzle.zip"));
  // Without the " | " separator the entry does not split. Colons in a drive path do not count as a
  // separator.
  EXPECT_FALSE(RecentList::split_entry(QStringLiteral("no bar here"), &key, &path));
}

}  // namespace
