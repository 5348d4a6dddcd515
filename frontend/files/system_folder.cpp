/*
 * Resolves where a system keeps one kind of file: the per-system setting when the key is known and
 * the setting is non-empty, else a folder under base_path named by the kind, with the key as a
 * subfolder for known systems.
 */
#include "frontend/files/system_folder.h"

#include "frontend/files/system_list.h"
#include "frontend/settings/settings.h"
#include "frontend/support/base_path.h"

namespace {

QString chosen_folder(const QString& system_key, const QString& kind) {
  // An unknown key reads no setting and yields an empty string.
  return is_system_key(system_key) ? Settings::get_string(system_key + QStringLiteral("_path_") + kind) : QString();
}

}  // namespace

QString default_system_folder(const QString& system_key, const QString& kind) {
  return is_system_key(system_key) ? kind + QLatin1Char('/') + system_key : kind;
}

QString system_folder(const QString& system_key, const QString& kind) {
  const QString folder = chosen_folder(system_key, kind);
  return folder.isEmpty() ? base_path + default_system_folder(system_key, kind) : folder;
}

QString system_file(const QString& system_key, const QString& kind, const QString& file_name) {
  return system_folder(system_key, kind) + QLatin1Char('/') + file_name;
}

QString former_shared_file(const QString& system_key, const QString& kind, const QString& file_name) {
  // Empty unless the key is known and its setting is empty; then the file sits directly in the
  // kind's folder, base_path + "sram/" + file_name rather than "sram/sms/".
  if (!is_system_key(system_key) || !chosen_folder(system_key, kind).isEmpty()) return QString();
  return base_path + kind + QLatin1Char('/') + file_name;
}
