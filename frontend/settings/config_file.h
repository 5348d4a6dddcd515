// "config.ini" beside the program: the registry's records as commented
// blocks, read once at start-up and written once at the end. The file is
// hand-edited outside input: a line that cannot be read, a key that names
// nothing and a value out of range never stop the reading; a bad value gives
// the setting's default.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

#include "frontend/settings/setting.h"

class ConfigFile {
 public:
  // Registers every setting (once per process: a second ConfigFile finds
  // the registry filled and leaves it as it is).
  ConfigFile();

  static void register_settings();

  // False, with the reason in `error`, when the file cannot be opened, is
  // no regular file, cannot be read whole or is larger than max_text_file_bytes
  // (nothing changes then). The text settings whose value it gave the
  // default for being longer than max_setting_text_length go to `too_long`,
  // by name in the order of the file.
  static bool load(const QString& path, QString* error = nullptr, QStringList* too_long = nullptr);
  // False, with the reason in `error`, when the file cannot be written; the
  // write is atomic, so an earlier file is either replaced whole or left as
  // it was.
  static bool save(const QString& path, QString* error = nullptr);

  // A typed value read from the file: the setting's default when the text
  // is not a value of its type or, for an integer, lies outside min..max.
  static std::int32_t parse_value(const Setting& setting, const QString& text);
  // A text value read from the file: keeps a screen-mode entry a screen mode.
  static QString check_mode_text(const Setting& setting, const QString& text);
  // Whether a text setting keeps `text`: no more than max_setting_text_length
  // characters.
  static bool text_fits(const QString& text);
  // A text value read or written: the setting's default when it does not
  // fit, so that what is written is read back.
  static QString bounded_text(const Setting& setting, const QString& text);
};

// The longest text a setting keeps, in characters (one outside the Basic
// Multilingual Plane is one, though two UTF-16 units): room for the longest
// path Linux opens (4095 bytes) with a recent entry's system key before it.
// At this bound, all text settings in the widest UTF-8 (4 bytes a
// character) still leave config.ini under max_text_file_bytes, so the next
// start reads it.
constexpr int max_setting_text_length = 5000;

// Value texts of the file: "true"/"false", "0x" + lower-case hex for input
// codes, decimal otherwise.
QString value_to_text(SettingType type, std::int32_t value);
// The reverse; sets `error` (and returns 0) when the text is not a value of
// the type.
std::int32_t text_to_value(SettingType type, const QString& text, bool& error);
// Removes one pair of enclosing double or single quotes.
void strip_quotes(QString& text);
