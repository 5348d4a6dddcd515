#include <gtest/gtest.h>

#include <QDomDocument>
#include <QFile>
#include <QSet>

#include "devkit/frontend_harness/shell_test_util.h"
#include "frontend/support/exception.h"
#include "frontend/support/language.h"
#include "tests/frontend/language_cases.h"

namespace {

using shell_test::BaseFolder;
using shell_test::BoxRecorder;

const QString fallback_warning = QStringLiteral("language plugin not found, try switching to standard language");

// A language with `file` as its current file, under a scratch base folder
// whose english.xml says "english <key>" for cfg_save and ok.
struct Fixture {
  BaseFolder base;
  Language language;
  explicit Fixture(const QString& file = Language::default_file) {
    base.write("language/english.xml",
               "<?xml version=\"1.0\"?><l><e><id>cfg_save</id><body>english cfg_save</body></e>"
               "<e><id>ok</id><body>english ok</body></e></l>");
    language.set_path(base.path());
    language.set_file(file);
  }
};

struct Case {
  const char* name;
  const char* xml;
  const char* key;
  const char* expected;
};

TEST(Language, TranslatesFromEntriesOfAnyShape) {
  const Case cases[] = {
      {"upper-case id", "<a><b><id>CFG_Save</id><body>saved</body></b></a>", "cfg_save", "saved"},
      {"upper-case key", "<a><b><id>up</id><body>Hoch</body></b></a>", "Up", "Hoch"},
      {"first of two ids", "<a><b><id>ok</id><body>one</body></b><b><id>ok</id><body>two</body></b></a>", "ok", "one"},
      {"empty body", "<a><b><id>ok</id><body></body></b></a>", "ok", "ok"},
      {"missing body", "<a><b><id>ok</id></b></a>", "ok", "ok"},
      {"no entry", "<a><b><id>ok</id><body>x</body></b></a>", "cancel", "cancel"},
      {"comment between entries",
       "<a><b><id>x</id><body>1</body></b><!-- note --><?pi data?><b><id>ok</id><body>2</body></b></a>", "ok", "2"},
      {"other element names", "<root><item><body>B</body><id>ok</id></item></root>", "ok", "B"},
      {"body kept as it is", "<a><b><id>slot_changed</id><body>Slot </body></b></a>", "slot_changed", "Slot "},
      {"first id child counts", "<a><b><id>x</id><id>ok</id><body>no</body></b></a>", "ok", "ok"},
      {"ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a><b><id>ok</id><body>d\xe9j\xe0</body></b></a>",
       "ok", "d\u00e9j\u00e0"},
      {"UTF-8 by default", "<a><b><id>ok</id><body>d\xc3\xa9j\xc3\xa0</body></b></a>", "ok", "d\u00e9j\u00e0"},
      {"empty root", "<a/>", "ok", "ok"},
  };
  for (const Case& c : cases) {
    BoxRecorder boxes;
    Fixture f(QStringLiteral("test.xml"));
    f.base.write("language/test.xml", c.xml);
    EXPECT_EQ(f.language.translate(QString::fromUtf8(c.key)), QString::fromUtf8(c.expected)) << c.name;
    EXPECT_TRUE(boxes.boxes.empty()) << c.name;
    EXPECT_TRUE(Language::is_valid_file(f.base.path(), "test.xml")) << c.name;
  }
}

TEST(Language, UnusableChosenFileFallsBackToEnglishWithOneWarning) {
  const std::pair<const char*, const char*> cases[] = {
      {"missing.xml", nullptr},
      {"corrupt.xml", "<a><b><id>ok</id><body>x</body></b>"},
      {"empty.xml", ""},
      {"../english.xml", nullptr},
      {"sub/english.xml", nullptr},
      {"", nullptr},
  };
  for (const auto& [file, contents] : cases) {
    BoxRecorder boxes;
    Fixture f(QString::fromUtf8(file));
    // A file outside the language folder is never read, even when it exists.
    f.base.write("english.xml", "<a><b><id>ok</id><body>outside</body></b></a>");
    f.base.write("language/sub/english.xml", "<a><b><id>ok</id><body>inside sub</body></b></a>");
    if (contents) f.base.write(QStringLiteral("language/") + file, contents);
    EXPECT_EQ(f.language.translate("ok"), "english ok") << file;
    ASSERT_EQ(boxes.boxes.size(), 1u) << file;
    EXPECT_EQ(boxes.boxes[0].kind, MsgBox::Kind::Warning);
    EXPECT_EQ(boxes.boxes[0].title, "Vantrel Warning");
    EXPECT_EQ(boxes.boxes[0].text, fallback_warning);
    EXPECT_TRUE(f.language.is_default()) << file;
    EXPECT_EQ(f.language.translate("cfg_save"), "english cfg_save");
    EXPECT_EQ(boxes.boxes.size(), 1u) << "loaded once";
    EXPECT_FALSE(Language::is_valid_file(f.base.path(), QString::fromUtf8(file))) << file;
  }
}

// Files made to overflow the parser's stack, exhaust the memory or stall the
// start are refused before they are parsed, as corrupt ones.
TEST(Language, HostileFilesAreRefusedAsCorrupt) {
  for (const HostileLanguageFile& hostile : hostile_language_files()) {
    SCOPED_TRACE(hostile.name);
    const QByteArray bytes = QByteArray::fromStdString(hostile.bytes);
    {
      BoxRecorder boxes;
      Fixture f(QStringLiteral("hostile.xml"));
      f.base.write("language/hostile.xml", bytes);
      EXPECT_FALSE(Language::is_valid_file(f.base.path(), "hostile.xml"));
      EXPECT_EQ(f.language.translate("ok"), "english ok");
      EXPECT_TRUE(f.language.is_default());
      ASSERT_EQ(boxes.boxes.size(), 1u);
      EXPECT_EQ(boxes.boxes[0].text, fallback_warning);
    }
    BoxRecorder boxes;
    BaseFolder base;
    base.write("language/english.xml", bytes);
    Language language;
    language.set_path(base.path());
    try {
      language.translate("ok");
      ADD_FAILURE() << "loaded";
    } catch (const Exception& e) {
      EXPECT_EQ(e.message(), "language file is corrupt");
    }
  }
}

// The bounds leave room for far more than a translation needs.
TEST(Language, LargeDeepFilesWithinTheBoundsLoad) {
  QByteArray deep = "<l><e><id>ok</id><body>deep ok</body></e>";
  for (int i = 0; i < 30; ++i) deep += "<a>";
  for (int i = 0; i < 30; ++i) deep += "</a>";
  const QByteArray filler = "<e><id>filler</id><body>" + QByteArray(200, 'f') + "</body></e>";
  while (deep.size() < 900 * 1024) deep += filler;
  deep += "<e><id>last</id><body>&e;&e;</body></e></l>";
  deep.prepend("<!DOCTYPE l [<!ENTITY e \"" + QByteArray(1000, 'x') + "\">]>");
  BoxRecorder boxes;
  Fixture f(QStringLiteral("deep.xml"));
  f.base.write("language/deep.xml", deep);
  EXPECT_TRUE(Language::is_valid_file(f.base.path(), "deep.xml"));
  EXPECT_EQ(f.language.translate("ok"), "deep ok");
  EXPECT_EQ(f.language.translate("last"), QString(2000, 'x'));
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST(Language, MissingOrCorruptEnglishIsFatal) {
  const std::pair<const char*, const char*> cases[] = {
      {nullptr, "standard language plugin not found"},
      {"<a><b>", "language file is corrupt"},
      {"not xml at all", "language file is corrupt"},
  };
  for (const auto& [contents, message] : cases) {
    BoxRecorder boxes;
    BaseFolder base;
    if (contents) base.write("language/english.xml", contents);
    Language language;
    language.set_path(base.path());
    try {
      language.translate("ok");
      FAIL() << message;
    } catch (const Exception& e) {
      EXPECT_EQ(e.message(), message);
    }
    EXPECT_TRUE(boxes.boxes.empty());
    // A chosen file that is missing ends at the same error.
    language.set_file("missing.xml");
    EXPECT_THROW(language.translate("ok"), Exception);
    EXPECT_EQ(boxes.boxes.size(), 1u);
  }
}

TEST(Language, ChangingTheFileLoadsItAtTheNextTranslation) {
  BoxRecorder boxes;
  Fixture f;
  f.base.write("language/other.xml", "<a><b><id>ok</id><body>other ok</body></b></a>");
  EXPECT_EQ(f.language.translate("ok"), "english ok");
  f.language.set_file("other.xml");
  EXPECT_EQ(f.language.file_path(), f.base.path() + "language/other.xml");
  EXPECT_FALSE(f.language.is_default());
  EXPECT_EQ(f.language.translate("ok"), "other ok");
  EXPECT_EQ(Language::instance(), &f.language);
}

// The shipped file answers every key the front end asks for.
TEST(Language, EnglishHasEveryKeyTheProgramAsks) {
  QFile file(QStringLiteral(VANTREL_LANGUAGE_DIR "/english.xml"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QDomDocument document;
  ASSERT_TRUE(document.setContent(&file, true));
  QSet<QString> ids;
  for (QDomElement e = document.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
    const QString id = e.firstChildElement("id").text();
    EXPECT_FALSE(ids.contains(id)) << id.toStdString() << " twice";
    EXPECT_FALSE(e.firstChildElement("body").text().isEmpty()) << id.toStdString();
    EXPECT_EQ(id, id.toLower());
    ids.insert(id);
  }
  const char* const keys[] = {
      "cfg_load", "cfg_save", "ok", "dsound_error", "din_error", "d3d_error", "dsound_silent", "load_error",
      "slot_changed", "state_loaded", "state_incompatible", "state_error_load", "state_unreadable", "state_saved",
      "state_error_save", "press_key", "move_mouse", "about_desc", "file", "load", "unload", "load_state", "save_state",
      "change_slot", "cheat_codes", "power", "reset", "recent_roms", "exit", "video", "window_size", "fullscreen",
      "region", "video_filter", "aspect_ratio", "adjust_video", "config", "input", "paths", "adjust_audio", "options",
      "set_speed", "audio_active", "show_fps", "help", "about", "lock", "clear", "clear_recent", "cancel", "empty",
      "map", "device", "register_input", "clear_port", "none", "yes", "no", "cheat_select", "cheat_invalid",
      "cheat_limit", "cheat_add_code", "cheat_delete_code", "cheat_code", "cheat_description", "cheat_active_code",
      "cheat_edit_code", "cheat_active", "cheat_save", "sram_save", "sram_unreadable", "sram_in_use",
      "cheat_unreadable", "language", "glasses", "sms_use_bios", "sms_use_fm", "sms_use_glasses", "sms_unit",
      "rom_path", "sram_path", "state_path", "cheat_path", "bios_jp", "bios_us", "select", "default", "brightness",
      "contrast", "gamma", "volume", "frequency_correction",
      // the folder dialogs' titles: "<kind>_path"
      "savestate_path",
      // the cheats page's refusals
      "cheat_active_limit", "cheat_description_invalid",
      // the start's words on its folder
      "data_folder_error", "folder_in_use", "cfg_kept", "cfg_kept_at_end",
      // a battery file another program holds, or replaced during play
      "sram_locked_elsewhere", "sram_replaced",
      // a slot whose file is there but cannot be read
      "slot_unreadable",
      // a state file cut short, and the slots while Game Gears are linked
      "state_damaged", "state_linked",
      // a state of another game or console, in a message and a slot's label
      "state_other_game", "state_other_console", "slot_other_game", "slot_other_console",
      // a state that cannot be taken now
      "state_halted",
      // the BIOS box's word that the game starts without it
      "bios_not_loaded",
      // the options page's word that its options wait for the next start
      "options_next_start",
      // the settings of config.ini too long to be used
      "cfg_too_long",
      // the emulated controls, asked by their display names
      "Up", "Down", "Left", "Right", "A", "B", "Start", "X-Axis", "Y-Axis", "Trigger", "Pause"};
  for (const char* key : keys) EXPECT_TRUE(ids.contains(QString::fromLatin1(key).toLower())) << key;
  EXPECT_EQ(ids.size(), int(std::size(keys)));
}

}  // namespace
