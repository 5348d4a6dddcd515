/*
 * Registers each setting the program knows, with its description, default and range, and reads and
 * writes them as a UTF-8 text file of key = value lines. Registration runs once per process, from
 * the constructor. Loading looks each key up and converts its value by the setting's type. A value
 * that fails to parse, or an integer outside its range, falls back to the default; text values are
 * length-checked, and mode texts are pattern-checked. Saving walks the records in registration
 * order and writes a comment block above each saved value. Unsaved records are neither read nor
 * written.
 */
#include "frontend/settings/config_file.h"

#include <QFile>
#include <QStringList>
#include <QTextStream>
#include <limits>

#include "core/codes.h"
#include "frontend/settings/mode_text.h"
#include "frontend/settings/settings.h"
#include "frontend/support/user_file.h"

namespace {

// This line frames the description block above each setting in the saved file.
const QString separator = QStringLiteral(";--------------------------------------------------");

// Input codes get 0 as both bounds, but parse_value checks ranges for Integer settings only, so
// these bounds are never applied.
constexpr std::int32_t no_range = 0;

void add_integer(SettingName name, const char* description, std::int32_t def, std::int32_t min, std::int32_t max) {
  Settings::add_typed(name, QString::fromLatin1(description), def, SettingType::Integer, min, max);
}

void add_boolean(SettingName name, const char* description, bool def) {
  // A boolean is stored as the integer 0 or 1, with that range.
  Settings::add_typed(name, QString::fromLatin1(description), def ? 1 : 0, SettingType::Boolean, 0, 1);
}

void add_text(SettingName name, const char* description, const char* def) {
  Settings::add_text(name, QString::fromLatin1(description), QString::fromLatin1(def));
}

void add_input_code(SettingName name, const char* description) {
  Settings::add_typed(name, QString::fromLatin1(description), 0, SettingType::InputCode, no_range, no_range);
}

void register_input_codes() {
  // Each entry becomes a hex-coded input setting with default 0, in the order listed, which is
  // also its order in the file.
  static const struct {
    SettingName name;
    const char* description;
  } codes[] = {
      {setting::sms_joypad_1_up, "Joypad1 up"},
      {setting::sms_joypad_1_down, "Joypad1 down"},
      {setting::sms_joypad_1_left, "Joypad1 left"},
      {setting::sms_joypad_1_right, "Joypad1 right"},
      {setting::sms_joypad_1_a, "Joypad1 A"},
      {setting::sms_joypad_1_b, "Joypad1 B"},
      {setting::sms_joypad_1_start, "Joypad1 Start"},
      {setting::sms_joypad_2_up, "Joypad2 up"},
      {setting::sms_joypad_2_down, "Joypad2 down"},
      {setting::sms_joypad_2_left, "Joypad2 left"},
      {setting::sms_joypad_2_right, "Joypad2 right"},
      {setting::sms_joypad_2_a, "Joypad2 A"},
      {setting::sms_joypad_2_b, "Joypad2 B"},
      {setting::sms_joypad_2_start, "Joypad2 Start"},
      {setting::sms_lightgun_1_x, "Lightgun1 x Axis"},
      {setting::sms_lightgun_1_y, "Lightgun1 y Axis"},
      {setting::sms_lightgun_1_trigger, "Lightgun1 trigger"},
      {setting::sms_lightgun_2_x, "Lightgun2 x Axis"},
      {setting::sms_lightgun_2_y, "Lightgun2 y Axis"},
      {setting::sms_lightgun_2_trigger, "Lightgun2 trigger"},
      {setting::sms_terebi_1_x, "Terebi Oekaki x Axis"},
      {setting::sms_terebi_1_y, "Terebi Oekaki y Axis"},
      {setting::sms_terebi_1_trigger, "Terebi Oekaki trigger"},
      {setting::sms_paddle_1_x, "Paddle1 x Axis"},
      {setting::sms_paddle_1_a, "Paddle1 a"},
      {setting::sms_paddle_2_x, "Paddle2 x Axis"},
      {setting::sms_paddle_2_a, "Paddle2 a"},
      {setting::sms_sports_pad_1_x, "Sports Pad1 x Axis"},
      {setting::sms_sports_pad_1_y, "Sports Pad1 y Axis"},
      {setting::sms_sports_pad_1_a, "Sports Pad1 a"},
      {setting::sms_sports_pad_1_b, "Sports Pad1 b"},
      {setting::sms_sports_pad_2_x, "Sports Pad2 x Axis"},
      {setting::sms_sports_pad_2_y, "Sports Pad2 y Axis"},
      {setting::sms_sports_pad_2_a, "Sports Pad2 a"},
      {setting::sms_sports_pad_2_b, "Sports Pad2 b"},
      {setting::sms_pause_pause, "Pause"},
  };
  for (const auto& code : codes) add_input_code(code.name, code.description);
}

// The folders and BIOS files of one system (its key and SystemType code), in
// the order of the file.
void register_paths(const char* key, int system) {
  // Names are built as <key>_path_<what>, for example sms_path_rom, and each defaults to an empty
  // text.
  const auto add = [&](const char* what, const char* description) {
    Settings::add_text(QString::fromLatin1(key) + QStringLiteral("_path_") + QString::fromLatin1(what),
                       QString::fromLatin1(description), QString());
  };
  add("rom", "setup standard path for rom (game) files");
  add("sram", "setup path for sram (battery) files\nno path means sram folder relative to app");
  // Only sms registers two BIOS entries and GameGear one; any other system, such as the sg one
  // below, gets none.
  if (system == SystemType::Sms) {
    add("jp_bios", "japanese/korean Bios file for SMS");
    add("us_bios", "us/eu Bios file for SMS");
  } else if (system == SystemType::GameGear) {
    add("jp_bios", "Bios file for GG");
  }
  add("savestate", "setup path for savestate files\nno path means savestate folder relative to app");
  add("cheat", "setup path for cheat files\nno path means cheat folder relative to app");
}

}  // namespace

ConfigFile::ConfigFile() { register_settings(); }

void ConfigFile::register_settings() {
  // Returns at once when the registry already holds records, so a second ConfigFile adds no
  // duplicates.
  if (Settings::count() > 0) return;
  // save_slot, speed_select, speed_0 and gg_gear_to_gear are unsaved: they exist at run time but
  // are never written to the file or read from it.
  Settings::add_unsaved(setting::save_slot, 0);
  // The two mode indexes are bounded 0-9, matching the ten mode texts registered below.
  add_integer(setting::video_mode_window, "window size at startup", 0, 0, 9);
  add_integer(setting::video_mode_fullscreen, "active fullscreen resolution", 0, 0, 9);
  static const char* const window_modes[] = {"320x240", "480x360",  "640x480",  "720x576",   "800x600",
                                             "960x720", "1120x840", "1280x960", "1440x1080", "1600x1200"};
  static const char* const fullscreen_modes[] = {"800x600",   "1024x768", "1280x800", "1280x1024", "1440x900",
                                                 "1680x1050", "1366x768", "1152x864", "1920x1080", "1920x1200"};
  // Their defaults are mode texts, so check_mode_text replaces any loaded value that is not a mode
  // text with that default.
  for (int i = 0; i < 10; ++i)
    Settings::add_text(QStringLiteral("window_mode_%1").arg(i), QStringLiteral("window mode %1").arg(i),
                       QString::fromLatin1(window_modes[i]));
  for (int i = 0; i < 10; ++i)
    Settings::add_text(QStringLiteral("fullscreen_mode_%1").arg(i), QStringLiteral("fullscreen mode %1").arg(i),
                       QString::fromLatin1(fullscreen_modes[i]));
  add_boolean(setting::video_vsync, "Use Vsync", false);
  add_boolean(setting::video_aspect_correct, "Force correct aspect ratio", false);
  add_integer(setting::sms_audio_frequency, "Adjust sms audio frequency\n -300 to 300", 0, -300, 300);
  add_integer(setting::audio_volume, "Adjust audio volume", 50, 0, 100);
  add_integer(setting::video_region, "Select video region usage\n 0 = usa\n 1 = japanese\n 2 = europe\n 3 = auto", 3, 0,
              3);
  add_integer(setting::video_filter_hw, "Select hardware filter for video\n 0 = Point\n 1 = Linear", 0, 0, 1);
  add_integer(setting::video_filter_sw, "Select software filter for video\n 0 = Normal (no filter)\n 1 = NTSC", 0, 0,
              1);
  add_integer(setting::ntsc_filter,
              "Select ntsc filter output\n 0 = Composite TV cable\n 1 = SVideo TV cable\n 2 = RGB TV cable", 0, 0, 2);
  add_boolean(setting::video_scanlines, "Enable Scanlines", false);
  add_integer(setting::video_scanline_intensity, "Set Scanline intensity in %", 0, 0, 100);
  add_integer(setting::video_contrast, "Set Contrast\n range -100 - 100\n < 0 = lower contrast\n > 0 = higher contrast",
              0, -100, 100);
  add_integer(setting::video_brightness,
              "Set Brightness\n range -100 - 100\n < 0 = darker image\n > 0 = brighter image", 0, -100, 100);
  // Stored times 100: the default 100 stands for 1.0, and 50-350 stands for 0.5-3.5.
  add_integer(setting::video_gamma, "Set Gamme\n range 0.5 - 3.5\n multiply value with 100", 100, 50, 350);
  add_boolean(setting::audio_active, "Enable audio output", true);
  add_boolean(setting::show_fps, "Show framerate bottom right", true);
  Settings::add_unsaved(setting::speed_select, 0);
  // speed_0 is fixed at 100 %; speed_1 to speed_4 are saved, default to 50, 75, 150 and 200, and
  // may range from 1 to 500.
  Settings::add_unsaved(setting::speed_0, 100);
  static const std::int32_t speeds[] = {50, 75, 150, 200};
  for (int i = 0; i < 4; ++i)
    Settings::add_typed(QStringLiteral("speed_%1").arg(i + 1), QStringLiteral("custom speed in %"), speeds[i],
                        SettingType::Integer, 1, 500);
  add_text(setting::language_file,
           "setup a language file\nall language files must be stored in a folder named language, "
           "relative to the emu path",
           "english.xml");
  register_input_codes();
  add_integer(setting::sms_port_1,
              "Select Controller for Port 1\n  0 = None\n  1 = Joypad\n  2 = LightGun\n  3 = Paddle\n"
              "  4 = SportsPad\n  5 = Terebi Oekaki",
              1, 0, 5);
  add_integer(setting::sms_port_2,
              "Select Controller for Port 2\n  0 = None\n  1 = Joypad\n  2 = LightGun\n  3 = Paddle\n"
              "  4 = SportsPad",
              0, 0, 4);
  register_paths("sms", SystemType::Sms);
  register_paths("gg", SystemType::GameGear);
  register_paths("sg", SystemType::Sg1000);
  add_integer(setting::sms_revision, "Select SMS Base Revision\n  0 = SMS Revision 1\n  1 = SMS Revision 2", 1, 0, 1);
  add_boolean(setting::sms_use_bios, "Use prepared Bios files", true);
  add_boolean(setting::gg_use_bios, "Use prepared Bios files", true);
  add_boolean(setting::sms_use_fm, "Use fm Sound", false);
  add_boolean(setting::sms_disable_3d, "Disable 3D display", false);
  Settings::add_unsaved(setting::gg_gear_to_gear, 0);
  // Ten recent entries, recent0 to recent9, all empty by default.
  for (int i = 0; i < 10; ++i)
    Settings::add_text(QStringLiteral("recent%1").arg(i), QStringLiteral("recently loaded roms"), QString());
  add_boolean(setting::recent_lock, "dont change current rom list", false);
}

namespace {

bool is_ascii_digit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Gives 0-15 for a hex digit of either case and -1 for any other character.
int hex_digit(QChar c) {
  if (is_ascii_digit(c)) return c.unicode() - '0';
  const char16_t lower = c.toLower().unicode();
  if (lower >= u'a' && lower <= u'f') return lower - u'a' + 10;
  return -1;
}

// Input codes: 3 to 6 characters of hex, "0x" allowed (6 digits fit 32 bits).
std::int32_t hex_code(const QString& text, bool& error) {
  // The length bound includes any "0x": "0x1f" has 4 characters and gives 31, "1f" has 2 and is an
  // error.
  error = text.size() < 3 || text.size() > 6;
  if (error) return 0;
  QStringView digits(text);
  if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) digits = digits.mid(2);
  std::int32_t value = 0;
  for (QChar c : digits) {
    const int d = hex_digit(c);
    if (d < 0) {
      error = true;
      return 0;
    }
    // There are at most six digits, so the value stays below 2^24 and cannot overflow.
    value = value * 16 + d;
  }
  return value;
}

std::int32_t decimal(const QString& text, bool& error) {
  QStringView digits(text);
  // One leading sign is allowed, and the limit depends on the sign, so -2147483648 parses but
  // +2147483648 does not.
  const bool negative = digits.startsWith(QLatin1Char('-'));
  if (negative || digits.startsWith(QLatin1Char('+'))) digits = digits.mid(1);
  // A text that is empty, or holds only a sign, is an error.
  error = digits.isEmpty();
  const std::int64_t limit =
      negative ? -std::int64_t{std::numeric_limits<std::int32_t>::min()} : std::numeric_limits<std::int32_t>::max();
  std::int64_t value = 0;
  for (QChar c : digits) {
    // Stops at the first non-digit, or as soon as the 64-bit value passes the limit; the value is
    // at most about ten times 2^31 at that point, far inside 64 bits.
    if (!is_ascii_digit(c) || (value = value * 10 + (c.unicode() - '0')) > limit) {
      error = true;
      break;
    }
  }
  if (error) return 0;
  return static_cast<std::int32_t>(negative ? -value : value);
}

// The match is exact and case-sensitive.
bool word_in(const QString& text, std::initializer_list<const char*> words) {
  for (const char* w : words)
    if (text == QLatin1String(w)) return true;
  return false;
}

// A text value written on one line: a line break inside it (a file name may
// hold one) would end the entry and start a line the reader takes as another
// key.
QString one_line(QString text) {
  text.remove(QLatin1Char('\n'));
  text.remove(QLatin1Char('\r'));
  return text;
}

void apply_line(QString line, QStringList* too_long) {
  // Tabs are removed anywhere in the line, including inside values; a line starting with ';' is a
  // comment.
  line.remove(QLatin1Char('\t'));
  if (line.isEmpty() || line.startsWith(QLatin1Char(';'))) return;
  // Only the first two pieces are used: in "a=b=c" the value is "b", and a line without '=' is
  // skipped.
  const QStringList pieces = line.split(QLatin1Char('='), Qt::KeepEmptyParts);
  if (pieces.size() < 2) return;
  QString key = pieces[0];
  // Spaces are removed from anywhere in the key, so the spacing around the name does not affect
  // the lookup.
  key.remove(QLatin1Char(' '));
  QString value = pieces[1].trimmed();
  strip_quotes(key);
  strip_quotes(value);
  Setting* s = Settings::lookup(key);
  // The unsaved records hold the running program's state, which a file
  // never sets.
  if (!s || !s->saved) return;
  if (s->type == SettingType::Text) {
    // A text that is not a mode text is replaced when the default is one; a text that is too long
    // is then replaced by the default.
    const QString text = ConfigFile::check_mode_text(*s, value);
    s->text_value = ConfigFile::bounded_text(*s, text);
    if (too_long) {
      too_long->removeAll(s->name);  // the key's last line is the one that counts
      if (!ConfigFile::text_fits(text)) too_long->append(s->name);
    }
  } else {
    // Typed values lose their inner spaces before parsing, so "1 0" reads as 10.
    value.remove(QLatin1Char(' '));
    s->value = ConfigFile::parse_value(*s, value);
  }
}

}  // namespace

// Booleans are written as true or false, and input codes as lower-case hex with "0x", so 31
// becomes "0x1f"; a negative code is written as its unsigned 32-bit pattern.
QString value_to_text(SettingType type, std::int32_t value) {
  switch (type) {
    case SettingType::Boolean: return value ? QStringLiteral("true") : QStringLiteral("false");
    case SettingType::InputCode: return QStringLiteral("0x") + QString::number(static_cast<std::uint32_t>(value), 16);
    default: return QString::number(value);
  }
}

std::int32_t text_to_value(SettingType type, const QString& text, bool& error) {
  error = false;
  switch (type) {
    case SettingType::Boolean:
      // The words are case-sensitive, so "True" is an error and the setting takes its default.
      if (word_in(text, {"true", "enabled", "on", "yes", "1"})) return 1;
      if (word_in(text, {"false", "disabled", "off", "no", "0"})) return 0;
      error = true;
      return 0;
    case SettingType::InputCode: return hex_code(text, error);
    default: return decimal(text, error);
  }
}

void strip_quotes(QString& text) {
  // Removes a single matching pair of double or single quotes: 'abc' becomes abc, while a lone
  // quote or a mismatched pair stays.
  if (text.size() < 2) return;
  const QChar first = text.front();
  if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && text.back() == first)
    text = text.mid(1, text.size() - 2);
}

std::int32_t ConfigFile::parse_value(const Setting& setting, const QString& text) {
  bool error = false;
  const std::int32_t value = text_to_value(setting.type, text, error);
  // An error or an out-of-range integer gives the default rather than a clamped value: with the
  // range -300 to 300, 400 gives 0.
  if (error) return setting.default_value;
  if (setting.type == SettingType::Integer && (value < setting.min || value > setting.max))
    return setting.default_value;
  return value;
}

QString ConfigFile::check_mode_text(const Setting& setting, const QString& text) {
  // Only settings whose default is a mode text are checked here; for these, "640 x 480" fails the
  // pattern and becomes the default.
  if (is_mode_text(setting.text_default) && !is_mode_text(text)) return setting.text_default;
  return text;
}

bool ConfigFile::text_fits(const QString& text) {
  // size() counts UTF-16 units, which are never fewer than characters, so a text within the bound
  // in units needs no counting.
  if (text.size() <= max_setting_text_length) return true;  // fewer characters still
  int characters = 0;
  // A surrogate pair counts as one character, and a lone surrogate counts as one on its own.
  for (int i = 0; i < text.size(); ++i, ++characters)
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
  return characters <= max_setting_text_length;
}

QString ConfigFile::bounded_text(const Setting& setting, const QString& text) {
  return text_fits(text) ? text : setting.text_default;
}

bool ConfigFile::load(const QString& path, QString* error, QStringList* too_long) {
  QFile file(path);
  // An open or read failure returns false with the reason in error, and no setting is changed.
  if (!open_user_file(file, QIODevice::ReadOnly, error)) return false;
  // Read whole within the bound, so a read error midway changes nothing.
  QByteArray bytes;
  if (!read_user_file(file, &bytes, error)) return false;
  QTextStream in(bytes);
  in.setCodec("UTF-8");
  QString line;
  while (in.readLineInto(&line)) apply_line(line, too_long);
  return true;
}

bool ConfigFile::save(const QString& path, QString* error) {
  QByteArray text;
  QTextStream out(&text, QIODevice::WriteOnly);
  out.setCodec("UTF-8");
  for (const Setting* s : Settings::records()) {
    if (!s->saved) continue;
    out << separator << '\n';
    // Each description line becomes its own "; " comment line, including empty ones.
    for (const QString& line : s->description.split(QLatin1Char('\n'), Qt::KeepEmptyParts)) out << "; " << line << '\n';
    const bool typed = s->is_typed();
    // Typed defaults use the same text form as the values, for example "default = true".
    out << "; default = " << (typed ? value_to_text(s->type, s->default_value) : s->text_default) << '\n';
    out << separator << '\n';
    // A text value is bounded, then made into one line, so an oversized text is written as its
    // default.
    out << s->name << " = " << (typed ? value_to_text(s->type, s->value) : one_line(bounded_text(*s, s->text_value)))
        << "\n\n";
  }
  out.flush();
  // config.ini lives in the program's own folder, which is not made here.
  const QString reason = write_user_file(path, text, Folder::MustExist);
  // An empty reason means success; when error is given, it is set either way.
  if (error) *error = reason;
  return reason.isEmpty();
}
