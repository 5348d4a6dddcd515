// Any bytes as "config.ini": reading must end, stay in bounds, refuse only a
// file beyond its bound, name as too long only text settings it left at
// their defaults, and leave every typed setting a value that the writer and
// reader then keep unchanged, and no text the reader then finds too long.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "frontend/settings/config_file.h"
#include "frontend/settings/settings.h"
#include "frontend/support/user_file.h"

namespace {

void to_defaults() {
  for (Setting* s : Settings::records()) {
    s->value = s->default_value;
    s->text_value = s->text_default;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static QTemporaryDir dir;
  static const QString input = dir.path() + QStringLiteral("/input.ini");
  static const QString written = dir.path() + QStringLiteral("/written.ini");
  ConfigFile::register_settings();
  to_defaults();
  {
    QFile file(input);
    if (!file.open(QIODevice::WriteOnly)) std::abort();
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  }
  // Refused beyond the bound, read whatever it holds within it.
  QStringList too_long;
  if (ConfigFile::load(input, nullptr, &too_long) != (size <= std::size_t(max_text_file_bytes))) std::abort();
  if (size > std::size_t(max_text_file_bytes)) return 0;
  for (const QString& name : too_long) {
    const Setting* s = Settings::lookup(name);
    if (!s || s->type != SettingType::Text || s->text_value != s->text_default) std::abort();
  }

  std::vector<std::int32_t> values;
  for (const Setting* s : Settings::records()) {
    if (s->type == SettingType::Integer && (s->value < s->min || s->value > s->max)) std::abort();
    values.push_back(s->value);
  }
  if (!ConfigFile::save(written)) std::abort();
  to_defaults();
  too_long.clear();
  if (!ConfigFile::load(written, nullptr, &too_long) || !too_long.isEmpty()) std::abort();
  for (std::size_t i = 0; i < values.size(); ++i)
    if (Settings::records()[i]->value != values[i]) std::abort();
  return 0;
}
