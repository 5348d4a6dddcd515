#include "frontend/support/base_path.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

QString base_path;

namespace {

// Shipped files the data folder lacks, or holds in an older copy, are
// copied in, so an updated program brings its new texts along. False when
// the folder could not be made or a shipped file is not there afterwards.
bool copy_language_files(const QString& from, const QString& to) {
  if (!QDir().mkpath(to)) return false;
  const QFileInfoList shipped = QDir(from).entryInfoList({QStringLiteral("*.xml")}, QDir::Files);
  bool all_there = true;
  for (const QFileInfo& file : shipped) {
    const QFileInfo target(to + QLatin1Char('/') + file.fileName());
    if (target.exists() && target.lastModified() >= file.lastModified()) continue;
    QFile::remove(target.filePath());
    all_there = QFile::copy(file.filePath(), target.filePath()) && all_there;
  }
  return all_there;
}

// Without a home folder Qt would fall back on the root folder's
// ".local/share"; a data folder there belongs to nobody.
QString data_folder() {
  if (qEnvironmentVariableIsEmpty("XDG_DATA_HOME") && qEnvironmentVariableIsEmpty("HOME")) return QString();
  return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                         QStringLiteral("/vantrel"));
}

}  // namespace

BasePathChoice choose_base_path(const QString& program_folder) {
  if (QFileInfo(program_folder).isWritable()) return {program_folder + QLatin1Char('/'), QString()};
  return data_base_path(program_folder);
}

BasePathChoice data_base_path(const QString& program_folder) {
  const QString data = data_folder();
  if (data.isEmpty()) return {program_folder + QLatin1Char('/'), QStringLiteral("$HOME/.local/share/vantrel")};
  if (!copy_language_files(program_folder + QStringLiteral("/language"), data + QStringLiteral("/language")))
    return {program_folder + QLatin1Char('/'), data};
  return {data + QLatin1Char('/'), QString()};
}
