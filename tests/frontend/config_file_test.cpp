/*
 * Tests saving and loading the settings file through ConfigFile::save and ConfigFile::load, over
 * the global Settings records. Each test starts from fresh_settings and its own BaseFolder.
 * Writing tests compare the whole file or single blocks. Round-trip tests save, reset to the
 * defaults and load again. Reading tests feed short texts and check one setting. Two bounds tie
 * reading and writing together: a file over max_text_file_bytes is refused whole, and a text over
 * max_setting_text_length falls back to its default and is named in the too-long list.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileDevice>

#include "devkit/frontend_harness/shell_test_util.h"
#include "frontend/settings/config_file.h"
#include "frontend/settings/settings.h"
#include "frontend/support/user_file.h"

namespace {

using shell_test::BaseFolder;

// Settings are reset in SetUp and every test gets its own folder, so no test sees values or files
// left by another.
class ConfigFileTest : public ::testing::Test {
 protected:
  void SetUp() override { shell_test::fresh_settings(); }
  // Loads a file holding `text`.
  void load(const QByteArray& text) { ASSERT_TRUE(ConfigFile::load(base.write("config.ini", text))); }
  BaseFolder base;
};

// The golden file pins the whole default output. The count of 111 "; default = " lines fails as
// soon as a written setting is added or dropped.
TEST_F(ConfigFileTest, DefaultsAreWrittenAsTheGoldenFile) {
  const QString path = base.path() + "config.ini";
  ASSERT_TRUE(ConfigFile::save(path));
  const QByteArray written = shell_test::read_file(path);
  EXPECT_EQ(written, shell_test::read_file(VANTREL_GOLDEN_DIR "/config_defaults.ini"));
  // The file has bare LF line ends, and a blank line follows the last block as well.
  EXPECT_FALSE(written.contains('\r'));
  EXPECT_TRUE(written.endsWith("\n\n"));
  EXPECT_EQ(written.count("; default = "), 111);
}

TEST_F(ConfigFileTest, ABlockShowsDescriptionDefaultAndValue) {
  // Both values differ from their defaults, so the value line and the default line of each block
  // can be told apart. The input code 30 is written in lower-case hex as 0x1e.
  Settings::set_int(setting::video_contrast, -20);
  Settings::set_int(setting::sms_joypad_1_up, 30);
  const QString path = base.path() + "config.ini";
  ASSERT_TRUE(ConfigFile::save(path));
  const QByteArray written = shell_test::read_file(path);
  const QByteArray separator = ";--------------------------------------------------\n";
  EXPECT_TRUE(written.contains(separator +
                               "; Set Contrast\n;  range -100 - 100\n"
                               ";  < 0 = lower contrast\n;  > 0 = higher contrast\n"
                               "; default = 0\n" +
                               separator + "video_contrast = -20\n\n"));
  EXPECT_TRUE(written.contains("; default = 0x0\n" + separator + "sms_joypad_1_up = 0x1e\n\n"));
  EXPECT_TRUE(written.contains("; default = true\n" + separator + "audio_active = true\n\n"));
  // These keys are never written. The trailing blank after speed_0 matches only that key's own
  // "key = value" line, not longer keys that begin with it.
  for (const char* unsaved : {"save_slot", "speed_select", "speed_0 ", "gg_gear_to_gear"})
    EXPECT_FALSE(written.contains(unsaved)) << unsaved;
}

TEST_F(ConfigFileTest, EverySettingSurvivesARoundTrip) {
  int n = 0;
  // Every setting gets a value unlike its default. n makes each text unique, and the text holds an
  // accented letter and a blank. Screen-mode keys get a "WxH" text because any other text there is
  // read back as the default. Integers stay in range: for min -100 and max 100, n = 5 gives -100 +
  // 5 = -95. Booleans flip, and input codes get 2000 + n.
  for (Setting* s : Settings::records()) {
    ++n;
    switch (s->type) {
      case SettingType::Text:
        s->text_value = s->name.startsWith("window_mode") || s->name.startsWith("fullscreen_mode")
                            ? QStringLiteral("%1x%2").arg(1000 + n).arg(700 + n)
                            : QStringLiteral("/home/\u00e9 x/%1").arg(n);
        break;
      case SettingType::Integer: s->value = s->min + (n % (s->max - s->min + 1)); break;
      case SettingType::Boolean: s->value = s->default_value ^ 1; break;
      case SettingType::InputCode: s->value = 2000 + n; break;
      case SettingType::Untyped: break;
    }
  }
  std::vector<Setting> changed;
  // The copies are compared by index after the reload, which needs records() to keep the same
  // order across fresh_settings.
  for (const Setting* s : Settings::records()) changed.push_back(*s);
  const QString path = base.path() + "config.ini";
  ASSERT_TRUE(ConfigFile::save(path));
  shell_test::fresh_settings();
  ASSERT_TRUE(ConfigFile::load(path));
  for (std::size_t i = 0; i < changed.size(); ++i) {
    const Setting* s = Settings::records()[i];
    EXPECT_EQ(s->value, changed[i].value) << s->name.toStdString();
    EXPECT_EQ(s->text_value, changed[i].text_value) << s->name.toStdString();
  }
}

// One line of a file fed to the reader, with the key to check and the text expected for it.
struct ReadCase {
  const char* name;
  const char* lines;
  const char* key;
  const char* expected;  // value as text (value_to_text for typed settings)
};

TEST_F(ConfigFileTest, ReadingRules) {
  // Worked cases: 4294967371 is 2^32 + 75, so a reader that wrapped would give 75 instead of the
  // default 50. -2147483649 is one below INT32_MIN. Hex without 0x needs at least three digits and
  // takes at most six. A value ends at a second '='. Quotes go only when the same mark closes both
  // ends. Keys are matched case-sensitively. For a key given twice, the last line wins even when
  // it is bad.
  const ReadCase cases[] = {
      {"in range", "audio_volume=75", "audio_volume", "75"},
      {"out of range", "audio_volume=150", "audio_volume", "50"},
      {"below range", "video_gamma=49", "video_gamma", "100"},
      {"range ends", "video_contrast=-100\nvideo_brightness=100", "video_contrast", "-100"},
      {"spaced digits", "audio_volume = 7 5", "audio_volume", "75"},
      {"sign", "sms_audio_frequency=+12", "sms_audio_frequency", "12"},
      {"not a number", "audio_volume=7a", "audio_volume", "50"},
      {"empty value", "audio_volume=", "audio_volume", "50"},
      {"int32 overflow", "audio_volume=4294967371", "audio_volume", "50"},
      {"int32 overflow, negative", "video_contrast=-2147483649", "video_contrast", "0"},
      {"boolean Yes", "video_vsync=Yes", "video_vsync", "false"},
      {"boolean on", "video_vsync=on", "video_vsync", "true"},
      {"boolean enabled", "video_vsync=enabled", "video_vsync", "true"},
      {"boolean no", "audio_active=no", "audio_active", "false"},
      {"boolean bad", "audio_active=2", "audio_active", "true"},
      {"hex with 0x", "sms_joypad_1_up=0x1e", "sms_joypad_1_up", "0x1e"},
      {"hex without 0x", "sms_joypad_1_up=01e", "sms_joypad_1_up", "0x1e"},
      {"hex upper case", "sms_joypad_1_up=0X1E", "sms_joypad_1_up", "0x1e"},
      {"hex too short", "sms_joypad_1_up=1e", "sms_joypad_1_up", "0x0"},
      {"hex too long", "sms_joypad_1_up=0x1234567", "sms_joypad_1_up", "0x0"},
      {"hex six digits", "sms_joypad_1_up=ffffff", "sms_joypad_1_up", "0xffffff"},
      {"hex bad digit", "sms_joypad_1_up=0x1g", "sms_joypad_1_up", "0x0"},
      {"hex above the code space", "sms_pause_pause=0xfff", "sms_pause_pause", "0xfff"},
      {"screen mode", "window_mode_3=1024x768", "window_mode_3", "1024x768"},
      {"bad screen mode", "window_mode_3=big", "window_mode_3", "720x576"},
      {"screen mode with capital X", "fullscreen_mode_0=1024X768", "fullscreen_mode_0", "800x600"},
      {"path with a blank", "sms_path_rom = C:/My Roms ", "sms_path_rom", "C:/My Roms"},
      {"tab lost", "sms_path_rom=/my\tgames", "sms_path_rom", "/mygames"},
      {"second =", "recent0=sms | C:/games/a=b.sms", "recent0", "sms | C:/games/a"},
      {"single quotes", "language_file='english.xml'", "language_file", "english.xml"},
      {"double quotes", "language_file=\"german.xml\"", "language_file", "german.xml"},
      {"one quote alone", "language_file='", "language_file", "'"},
      {"mixed quotes", "language_file='x.xml\"", "language_file", "'x.xml\""},
      {"quoted key", "'audio_volume'=20", "audio_volume", "20"},
      {"quoted number", "audio_volume=\"20\"", "audio_volume", "20"},
      {"blanks in key", " audio _volume =20", "audio_volume", "20"},
      {"CRLF", "audio_volume=20\r\nvideo_gamma=200\r\n", "video_gamma", "200"},
      {"CRLF value", "audio_volume=20\r\n", "audio_volume", "20"},
      {"comment", ";audio_volume=20", "audio_volume", "50"},
      {"blank then ;", " ;audio_volume=20", "audio_volume", "50"},
      {"no =", "audio_volume 20", "audio_volume", "50"},
      {"key case", "Audio_Volume=20", "audio_volume", "50"},
      {"unknown keys", "nothing=1\n=\n==\naudio_volume=20", "audio_volume", "20"},
      {"duplicate: last wins", "audio_volume=20\naudio_volume=30", "audio_volume", "30"},
      {"duplicate: bad last gives default", "audio_volume=20\naudio_volume=x", "audio_volume", "50"},
      {"unsaved save_slot", "save_slot=7", "save_slot", "0"},
      {"unsaved speed_select", "speed_select=3", "speed_select", "0"},
      {"unsaved speed_0", "speed_0=10", "speed_0", "100"},
      {"unsaved gg_gear_to_gear", "gg_gear_to_gear=1", "gg_gear_to_gear", "0"},
      {"UTF-8",
       "sms_path_rom=/sp\xc3\xa9"
       "cial",
       "sms_path_rom", "/sp\u00e9cial"},
  };
  // Each case starts from fresh defaults, so a case only shows what its own lines did.
  for (const ReadCase& c : cases) {
    shell_test::fresh_settings();
    load(c.lines);
    const Setting* s = Settings::find(c.key);
    // Typed values are compared through value_to_text, so input codes show as 0x... hex and
    // booleans as true or false.
    const QString got = s->type == SettingType::Text ? s->text_value : value_to_text(s->type, s->value);
    EXPECT_EQ(got, QString::fromUtf8(c.expected)) << c.name;
  }
}

TEST_F(ConfigFileTest, TextHelpers) {
  bool error = false;
  // An input code is read as hex without a prefix, so "1e0" is 0x1e0.
  EXPECT_EQ(text_to_value(SettingType::InputCode, "1e0", error), 0x1e0);
  EXPECT_FALSE(error);
  EXPECT_EQ(text_to_value(SettingType::Integer, "2147483647", error), 2147483647);
  EXPECT_FALSE(error);
  EXPECT_EQ(text_to_value(SettingType::Integer, "-2147483648", error), INT32_MIN);
  EXPECT_FALSE(error);
  // Blanks, a lone sign, a 0x prefix and a non-ASCII digit all fail: the result is 0 and error is
  // set.
  for (const char* bad : {"", "-", "+", " 1", "1 ", "0x10", "\u0661"}) {
    EXPECT_EQ(text_to_value(SettingType::Integer, QString::fromUtf8(bad), error), 0);
    EXPECT_TRUE(error) << bad;
  }
  EXPECT_EQ(value_to_text(SettingType::Integer, -5), "-5");
  EXPECT_EQ(value_to_text(SettingType::InputCode, 0), "0x0");
  QString quoted = "\"\"";
  strip_quotes(quoted);
  EXPECT_EQ(quoted, "");
}

// When the file is written, the line break and the carriage return inside the value are dropped.
// The reader then sees one line, "recent0 = sms|/games/xaudio_volume=3.sms", and cuts it at the
// second '='. No audio_volume line appears, so the volume stays at its default of 50.
TEST_F(ConfigFileTest, AValueWithALineBreakStaysOnItsLine) {
  Settings::set_string("recent0", "sms|/games/x\naudio_volume=3\r.sms");
  const QString path = base.path() + "config.ini";
  ASSERT_TRUE(ConfigFile::save(path));
  shell_test::fresh_settings();
  ASSERT_TRUE(ConfigFile::load(path));
  EXPECT_EQ(Settings::get_int(setting::audio_volume), 50);
  EXPECT_EQ(Settings::get_string("recent0"), "sms|/games/xaudio_volume");
}

TEST_F(ConfigFileTest, UnreadableFileChangesNothing) {
  base.write("folder.ini/x", "");
  // A missing file and a folder that only has a file's name both fail to load.
  for (const char* name : {"missing.ini", "folder.ini"}) EXPECT_FALSE(ConfigFile::load(base.path() + name)) << name;
  const QString path = base.write("config.ini", "audio_volume=20\n");
  QFile::setPermissions(path, QFileDevice::WriteOwner);
  // The owner is left with write permission only. The check runs only where that really stops
  // reading, which it does not for the superuser.
  if (!QFile(path).open(QIODevice::ReadOnly)) {
    EXPECT_FALSE(ConfigFile::load(path));
  }
  EXPECT_EQ(Settings::get_int(setting::audio_volume), 50);
}

// A file of one huge line (a sparse one of 4 GiB too) is refused within
// the bound, quickly and without taking the memory; up to the bound it is
// read, its last line too.
TEST_F(ConfigFileTest, AFileBeyondOneMebibyteIsRefused) {
  const QByteArray entry = "audio_volume = 75\n";
  // The filler line is bound - 18 - 1 bytes long. Adding its '\n' and the 18-byte entry makes
  // exactly max_text_file_bytes, with the entry as the last line.
  QByteArray text = QByteArray(max_text_file_bytes - entry.size() - 1, 'x') + '\n' + entry;
  ASSERT_EQ(text.size(), max_text_file_bytes);
  const QString path = base.write("config.ini", text);
  QString error;
  ASSERT_TRUE(ConfigFile::load(path, &error)) << error.toStdString();
  EXPECT_EQ(Settings::get_int(setting::audio_volume), 75);

  shell_test::fresh_settings();
  // Prepending 18 bytes puts the file over the bound. It is refused whole, so its "audio_volume =
  // 20" line is not applied either.
  base.write("config.ini", "audio_volume = 20\n" + text);
  EXPECT_FALSE(ConfigFile::load(path, &error));
  EXPECT_EQ(error, "the file is larger than 1 MiB");
  EXPECT_EQ(Settings::get_int(setting::audio_volume), 50);

  // resize extends the file without writing its contents. 4 << 30 is 2^32 bytes, a size that would
  // read as 0 if cut to 32 bits.
  for (const qint64 size : {qint64(1) << 30, qint64(4) << 30}) {
    QFile sparse(path);
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly | QIODevice::Truncate));
    sparse.write("audio_volume = 20\n");
    ASSERT_TRUE(sparse.resize(size));
    sparse.close();
    EXPECT_FALSE(ConfigFile::load(path, &error)) << size;
    EXPECT_EQ(error, "the file is larger than 1 MiB");
    EXPECT_EQ(Settings::get_int(setting::audio_volume), 50);
  }
}

// `n` characters outside the Basic Multilingual Plane: two UTF-16 units and
// four bytes of UTF-8 each.
QString beyond_the_plane(int n) {
  QString text;
  // Each character is a surrogate pair, so the result has 2n UTF-16 units.
  for (int i = 0; i < n; ++i) text += QString::fromUcs4(U"\U0001F3AE");
  return text;
}

// A hand-edited folder of about 1 MB was once kept and written back past
// the reading bound, so that no later start read any setting: a text value
// beyond its bound gives the default, at reading (which names it) and at
// writing. The bound counts characters, not UTF-16 units.
TEST_F(ConfigFileTest, WhatIsWrittenIsReadAtTheNextStart) {
  // The two "beyond the plane" cases hold twice as many UTF-16 units as characters. They show that
  // only the character count is held against the bound.
  const QString at_bound(max_setting_text_length, QLatin1Char('x'));
  struct Case {
    const char* name;
    QString text;
    bool kept;  // else the default, an empty folder
  };
  const Case cases[] = {
      {"at the bound", at_bound, true},
      {"one past the bound", at_bound + 'x', false},
      {"at the bound, beyond the plane", beyond_the_plane(max_setting_text_length), true},
      {"one past the bound, beyond the plane", beyond_the_plane(max_setting_text_length + 1), false},
      {"about 1 MB", QString(1'040'000, QLatin1Char('x')), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A setting that falls back has the empty default.
    const QString kept = c.kept ? c.text : QString();
    shell_test::fresh_settings();
    QStringList too_long;
    ASSERT_TRUE(ConfigFile::load(
        base.write("config.ini", "audio_volume = 20\nsms_path_sram = " + c.text.toUtf8() + "\n"), nullptr, &too_long));
    EXPECT_TRUE(Settings::get_string(setting::sms_path_sram) == kept) << "read";
    EXPECT_EQ(too_long, c.kept ? QStringList() : QStringList{"sms_path_sram"});

    // Set while running (by a dialog, say): written as it will be read.
    shell_test::fresh_settings();
    Settings::set_int(setting::audio_volume, 20);
    // Here the long text comes in through set_string and not from the file. Saving writes the
    // default in its place, so the next load gets the same value as reading did, and names
    // nothing.
    Settings::set_string(setting::sms_path_sram, c.text);
    const QString path = base.path() + "config.ini";
    ASSERT_TRUE(ConfigFile::save(path));
    shell_test::fresh_settings();
    QString error;
    too_long.clear();
    ASSERT_TRUE(ConfigFile::load(path, &error, &too_long)) << error.toStdString();
    EXPECT_EQ(Settings::get_int(setting::audio_volume), 20);
    EXPECT_TRUE(Settings::get_string(setting::sms_path_sram) == kept) << "written";
    EXPECT_TRUE(too_long.isEmpty());
  }
}

// Each setting that gave way to its default once, in the order of the file;
// of a key given twice, the last line counts.
TEST_F(ConfigFileTest, TheSettingsTooLongAreNamed) {
  // recent3, sms_path_rom and the second gg_path_rom line are over the bound. The sms_path_sram
  // line that is too long is followed by a short one, so it is not named. The order follows the
  // file.
  const QByteArray too_long_text(max_setting_text_length + 1, 'x');
  const QString path = base.write("config.ini", "recent3 = " + too_long_text + "\nsms_path_rom = " + too_long_text +
                                                    "\nsms_path_sram = " + too_long_text + "\nsms_path_sram = short\n" +
                                                    "gg_path_rom = short\ngg_path_rom = " + too_long_text + "\n");
  QStringList too_long;
  ASSERT_TRUE(ConfigFile::load(path, nullptr, &too_long));
  EXPECT_EQ(too_long, (QStringList{"recent3", "sms_path_rom", "gg_path_rom"}));
  EXPECT_EQ(Settings::get_string(setting::sms_path_sram), "short");
  EXPECT_EQ(Settings::get_string(setting::gg_path_rom), "");
}

// Every text setting at its bound in the widest UTF-8 still makes a file
// the next start reads whole.
TEST_F(ConfigFileTest, TheLongestTextsFitTheReadingBound) {
  // Four bytes of UTF-8 per character is the widest encoding, so this is the largest file that
  // saving can make.
  const QString widest = beyond_the_plane(max_setting_text_length);
  for (Setting* s : Settings::records())
    if (s->type == SettingType::Text) s->text_value = widest;
  const QString path = base.path() + "config.ini";
  ASSERT_TRUE(ConfigFile::save(path));
  EXPECT_LE(QFile(path).size(), max_text_file_bytes);
  shell_test::fresh_settings();
  ASSERT_TRUE(ConfigFile::load(path));
  EXPECT_TRUE(Settings::get_string(setting::sms_path_rom) == widest);
  EXPECT_TRUE(Settings::get_string("recent9") == widest);
}

TEST_F(ConfigFileTest, UnwritablePlaceFailsAndKeepsTheOldFile) {
  base.write("plain_file", "");
  base.write("folder.ini/x", "");
  // The places are a folder that does not exist, a plain file used as a folder, and a folder used
  // as the file.
  for (const char* place : {"no/such/folder/config.ini", "plain_file/config.ini", "folder.ini"})
    EXPECT_FALSE(ConfigFile::save(base.path() + place)) << place;
  // A folder without write permission (which binds all but the superuser).
  const QString path = base.write("locked/config.ini", "audio_volume=20\n");
  QFile::setPermissions(base.path() + "locked", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  // The probe shows whether the lock really binds. Under the superuser it does not, and the save
  // check is skipped.
  if (!QFile(base.path() + "locked/probe").open(QIODevice::WriteOnly)) {
    EXPECT_FALSE(ConfigFile::save(path));
  }
  // Whether or not the save was tried, the old content is still there byte for byte.
  EXPECT_EQ(shell_test::read_file(path), "audio_volume=20\n");
  // Write permission is given back once the checks are done.
  QFile::setPermissions(base.path() + "locked",
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

}  // namespace
