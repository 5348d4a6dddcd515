#include "frontend/files/system_folder.h"

#include "frontend/files/system_list.h"
#include "frontend/settings/settings.h"
#include "frontend/support/base_path.h"

QString system_folder(const QString& system_key, const QString& kind) {
  QString folder;
  if (is_system_key(system_key)) folder = Settings::get_string(system_key + QStringLiteral("_path_") + kind);
  return folder.isEmpty() ? base_path + kind : folder;
}
