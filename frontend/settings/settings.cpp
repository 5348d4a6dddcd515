/*
 * Keeps every setting record in one process-wide registry, built on first use, that owns the
 * records and lists them in registration order beside a name index. The add functions fill it;
 * get, set, reset and toggle reach a record through find, which throws for an unknown name, while
 * lookup returns null instead. Values are stored as given: the typed accessors do no range check,
 * and only reset_to_default and toggle look at a record's type.
 */
#include "frontend/settings/settings.h"

#include <QHash>
#include <QRegularExpression>
#include <memory>

#include "frontend/support/exception.h"

namespace {

// Owns each record through unique_ptr, so the Setting addresses handed out stay valid while the
// vectors grow.
struct Registry {
  std::vector<std::unique_ptr<Setting>> owned;
  std::vector<Setting*> order;
  // Equivalent to a search in registration order, as names are unique; the
  // host asks for settings by name every frame.
  QHash<QString, Setting*> by_name;
};

Registry& registry() {
  static Registry r;
  return r;
}

// A repeated name is not rejected: order keeps both records, and by_name then points at the newer
// one.
Setting* add(std::unique_ptr<Setting> record) {
  Registry& r = registry();
  Setting* s = record.get();
  r.owned.push_back(std::move(record));
  r.order.push_back(s);
  r.by_name.insert(s->name, s);
  return s;
}

}  // namespace

// Untyped and unsaved, with empty texts and a zero range, so the file neither writes nor reads it.
Setting* Settings::add_unsaved(const QString& name, std::int32_t initial) {
  auto s = std::make_unique<Setting>();
  s->name = name;
  s->value = s->default_value = initial;
  return add(std::move(s));
}

Setting* Settings::add_text(const QString& name, const QString& description, const QString& default_text) {
  auto s = std::make_unique<Setting>();
  s->name = name;
  s->description = description;
  s->type = SettingType::Text;
  s->text_value = s->text_default = default_text;
  s->saved = true;
  return add(std::move(s));
}

Setting* Settings::add_typed(const QString& name, const QString& description, std::int32_t default_value,
                             SettingType type, std::int32_t min, std::int32_t max) {
  auto s = std::make_unique<Setting>();
  s->name = name;
  s->description = description;
  s->type = type;
  s->value = s->default_value = default_value;
  s->min = min;
  s->max = max;
  s->saved = true;
  return add(std::move(s));
}

const std::vector<Setting*>& Settings::records() { return registry().order; }

int Settings::count() { return static_cast<int>(registry().order.size()); }

Setting* Settings::lookup(const QString& name) { return registry().by_name.value(name, nullptr); }

Setting* Settings::find(const QString& name) {
  Setting* s = lookup(name);
  if (!s) throw Exception(QStringLiteral("Setting name: ") + name + QStringLiteral(" is not found"));
  return s;
}

QString Settings::get_string(const QString& name) { return find(name)->text_value; }

bool Settings::get_bool(const QString& name) { return find(name)->value != 0; }

std::int32_t Settings::get_int(const QString& name) { return find(name)->value; }

void Settings::set_string(const QString& name, const QString& text) { find(name)->text_value = text; }

void Settings::set_bool(const QString& name, bool on) { find(name)->value = on ? 1 : 0; }

void Settings::set_int(const QString& name, std::int32_t value) { find(name)->value = value; }

// E.g. a Boolean or text record returns 0 and keeps its value.
std::int32_t Settings::reset_to_default(const QString& name) {
  Setting* s = find(name);
  if (s->type != SettingType::Integer) return 0;
  s->value = s->default_value;
  return s->value;
}

void Settings::toggle(const QString& name) {
  Setting* s = find(name);
  if (s->type == SettingType::Boolean) s->value ^= 1;
}

// The part is not escaped: "a.c" also matches a name containing "abc"; the pattern is compiled
// again on every call.
QStringList Settings::names_matching(const QString& part) {
  const QRegularExpression pattern(
      QRegularExpression::anchoredPattern(QStringLiteral(".*") + part + QStringLiteral(".*")));
  QStringList names;
  for (const Setting* s : records())
    if (s->type == SettingType::Text && pattern.match(s->name).hasMatch()) names << s->name;
  return names;
}
