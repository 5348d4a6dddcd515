// One configuration record of the settings registry. Typed records (integer,
// boolean, input code) keep their value in `value`; text records in
// `text_value`. The input manager keeps pointers to the input-code records
// and writes captured codes straight into `value`.
#pragma once

#include <QString>
#include <cstdint>

enum class SettingType : int {
  Text = 0,
  Integer = 1,    // within min..max when read from the file
  Boolean = 2,    // 0 or 1
  InputCode = 3,  // an input code, 0 unbound
  // The few records that hold the running program's state: no type, no
  // range, never written to or read from the file.
  Untyped = -1,
};

struct Setting {
  QString name;
  QString description;  // "\n" separates the comment lines in the file
  SettingType type = SettingType::Untyped;
  std::int32_t value = 0;
  std::int32_t default_value = 0;
  std::int32_t min = 0;
  std::int32_t max = 0;
  QString text_value;
  QString text_default;
  bool saved = false;

  bool is_typed() const {
    return type == SettingType::Integer || type == SettingType::Boolean || type == SettingType::InputCode;
  }
};
