// Any bytes as a chosen language file: loading must end without a crash,
// and a file that cannot be used falls back to english.xml.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

#include "frontend/support/language.h"
#include "frontend/support/msg_box.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static QTemporaryDir dir;
  static const QString base = dir.path() + QLatin1Char('/');
  static const bool ready = [] {
    QDir(dir.path()).mkdir(QStringLiteral("language"));
    QFile english(base + QStringLiteral("language/english.xml"));
    MsgBox::set_sink([](MsgBox::Kind, const QString&, const QString&) {});
    return english.open(QIODevice::WriteOnly) && english.write("<l><e><id>ok</id><body>OK</body></e></l>") > 0;
  }();
  if (!ready) std::abort();
  {
    QFile file(base + QStringLiteral("language/input.xml"));
    if (!file.open(QIODevice::WriteOnly)) std::abort();
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  }
  Language language;
  language.set_path(base);
  language.set_file(QStringLiteral("input.xml"));
  const QString ok = language.translate(QStringLiteral("ok"));
  language.translate(QStringLiteral("Up"));
  const bool valid = Language::is_valid_file(base, QStringLiteral("input.xml"));
  // Only a usable file is kept; anything else gives english.xml's text.
  if (valid == language.is_default()) std::abort();
  if (!valid && ok != QLatin1String("OK")) std::abort();
  return 0;
}
