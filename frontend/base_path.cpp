#include "frontend/base_path.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

QString base_path;

namespace {

// Shipped files the data folder lacks, or holds in an older copy, are
// copied in, so an updated program brings its new texts along.
void copy_language_files(const QString& from, const QString& to) {
  QDir().mkpath(to);
  const QFileInfoList shipped = QDir(from).entryInfoList({QStringLiteral("*.xml")}, QDir::Files);
  for (const QFileInfo& file : shipped) {
    const QFileInfo target(to + QLatin1Char('/') + file.fileName());
    if (target.exists() && target.lastModified() >= file.lastModified()) continue;
    QFile::remove(target.filePath());
    QFile::copy(file.filePath(), target.filePath());
  }
}

}  // namespace

QString choose_base_path(const QString& program_folder) {
  if (QFileInfo(program_folder).isWritable()) return program_folder + QLatin1Char('/');
  return data_base_path(program_folder);
}

QString data_base_path(const QString& program_folder) {
  const QString data = QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                                       QStringLiteral("/vantrel"));
  copy_language_files(program_folder + QStringLiteral("/language"), data + QStringLiteral("/language"));
  return data + QLatin1Char('/');
}
