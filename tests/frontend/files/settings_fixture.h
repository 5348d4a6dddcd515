// The registry filled once per process, with the settings these tests touch
// back at their defaults, and a scratch folder.
#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "frontend/settings/config_file.h"
#include "frontend/settings/settings.h"

namespace files_test {

class SettingsFixture : public ::testing::Test {
 protected:
  SettingsFixture() {
    static ConfigFile registry;
    for (const char* key : {"sms", "gg", "sg"}) Settings::set_string(QString::fromLatin1(key) + "_path_savestate", {});
    for (const QString& name : Settings::names_matching(QStringLiteral("recent"))) Settings::set_string(name, {});
    Settings::set_bool(setting::recent_lock, false);
  }
  QString scratch() const { return scratch_.path() + QLatin1Char('/'); }

  QTemporaryDir scratch_;
};

}  // namespace files_test
