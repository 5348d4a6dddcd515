/*
 * Opens user files through open_regular_file and hands the descriptor to QFile, reads them capped
 * at max_text_file_bytes, writes through write_file_atomically, and reports failures as a
 * translated warning; user_file_readable chains open and read as the config and language loads do.
 */
#include "frontend/support/user_file.h"

#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include "frontend/support/language.h"
#include "frontend/support/msg_box.h"
#include "lib/files/atomic_write.h"
#include "lib/files/regular_file.h"

bool open_user_file(QFile& file, QIODevice::OpenMode mode, QString* error) {
  std::string reason;
  const int fd = open_regular_file(QFile::encodeName(file.fileName()).constData(), reason);
  // With AutoCloseHandle the QFile owns the descriptor; only when QFile::open fails is it closed
  // here, the reason then taken from QFile.
  if (fd >= 0 && file.open(fd, mode, QFileDevice::AutoCloseHandle)) return true;
  if (fd >= 0) {
    ::close(fd);
    reason = file.errorString().toStdString();
  }
  if (error) *error = QString::fromStdString(reason);
  return false;
}

bool read_user_file(QFile& file, QByteArray* bytes, QString* error) {
  *bytes = file.read(max_text_file_bytes + 1);
  QString reason;
  if (file.error() != QFileDevice::NoError)
    reason = QStringLiteral("cannot read the file: ") + file.errorString();
  else if (bytes->size() > max_text_file_bytes)
    reason = QStringLiteral("the file is larger than 1 MiB");
  if (reason.isEmpty()) return true;
  if (error) *error = reason;
  return false;
}

QString write_user_file(const QString& path, const char* bytes, qint64 size, Folder folder, unsigned widest_mode) {
  AtomicWriteOptions how;
  how.make_folders = folder == Folder::Make;
  how.widest_mode = widest_mode;
  const std::string error =
      write_file_atomically(QFile::encodeName(path).toStdString(), bytes, static_cast<std::size_t>(size), how);
  return QString::fromLocal8Bit(error.c_str());
}

bool user_file_readable(const QString& path, QString* error) {
  QFile file(path);
  QByteArray bytes;
  return open_user_file(file, QIODevice::ReadOnly, error) && read_user_file(file, &bytes, error);
}

bool holds_data(const QString& path) {
  const QFileInfo info(path);
  // isSymLink counts a dangling link, for which exists() is false; only an existing regular file
  // of size zero is taken as holding nothing.
  return (info.exists() || info.isSymLink()) && !(info.isFile() && info.size() == 0);
}

void warn_about_file(const QString& key, const QString& path, const QString& reason) {
  Language* language = Language::instance();
  QString text = (language ? language->translate(key) : key) + QLatin1Char('\n') + path;
  if (!reason.isEmpty()) text += QLatin1Char('\n') + reason;
  MsgBox::warning(text, QString());
}
