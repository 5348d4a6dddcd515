// The one global, ordered registry of every configurable value. Filled once
// (ConfigFile registers the records); records are never removed and keep
// their addresses for the life of the process. Every lookup is by exact,
// case-sensitive name; a name that is not registered is a programming error
// and throws Exception("Setting name: <name> is not found").
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "frontend/settings/setting.h"
#include "frontend/settings/setting_names.h"

class Settings {
 public:
  // Record creation: each appends the new record and returns it.
  static Setting* add_unsaved(const QString& name, std::int32_t initial);
  static Setting* add_text(const QString& name, const QString& description, const QString& default_text);
  static Setting* add_typed(const QString& name, const QString& description, std::int32_t default_value,
                            SettingType type, std::int32_t min, std::int32_t max);

  // Every record, in registration order (the order of "config.ini").
  static const std::vector<Setting*>& records();
  static int count();

  static Setting* find(const QString& name);
  // The record or null, for outside input that may name anything.
  static Setting* lookup(const QString& name);

  static QString get_string(const QString& name);
  static bool get_bool(const QString& name);
  static std::int32_t get_int(const QString& name);
  static void set_string(const QString& name, const QString& text);
  static void set_bool(const QString& name, bool on);
  // Stores the value as it is: no range or type check.
  static void set_int(const QString& name, std::int32_t value);

  // Integer records: value := default, returned. Any other: no change, 0.
  static std::int32_t reset_to_default(const QString& name);
  // Boolean records: value := value XOR 1. Any other: no change.
  static void toggle(const QString& name);
  // Names of the text records whose whole name matches ".*" + part + ".*"
  // (part is regular-expression syntax), in registration order.
  static QStringList names_matching(const QString& part);
};
