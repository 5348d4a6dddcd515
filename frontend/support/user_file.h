// The front end's way to the files it reads and writes outside the archive
// roads: config.ini, language files, cheat files and, through RomFile, battery
// RAM and save states. Reads take only regular files and never wait on a
// FIFO or device; writes replace a file atomically, checking every step.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

class QFile;

// Opens `file` (named already) for reading in `mode` (ReadOnly, maybe Text).
// False with the reason in `error` when it is missing, unreadable or no
// regular file.
bool open_user_file(QFile& file, QIODevice::OpenMode mode, QString* error = nullptr);

// The most a text file the program reads whole may hold (config.ini, a
// language file): far beyond what is ever written there (config.ini is about
// 19 KB, english.xml a few), and far below what would take the memory or
// stall the start.
constexpr qint64 max_text_file_bytes = 1 << 20;

// The whole of `file`, opened already. False with the reason in `error` when
// a read fails or it holds more than max_text_file_bytes.
bool read_user_file(QFile& file, QByteArray* bytes, QString* error = nullptr);

enum class Folder { Make, MustExist };

// Replaces the file with the bytes, creating the path's folder (with missing
// parents) first when asked; the file is never open to more than
// `widest_mode` allows (see write_file_atomically, which also says which
// links are followed). Empty on success, else the reason; the old file then
// stays as it was and no temporary file is left.
QString write_user_file(const QString& path, const char* bytes, qint64 size, Folder folder = Folder::Make,
                        unsigned widest_mode = 07777);
inline QString write_user_file(const QString& path, const QByteArray& bytes, Folder folder = Folder::Make) {
  return write_user_file(path, bytes.constData(), bytes.size(), folder);
}

// Whether the file at `path` could be read whole as it is now, as config.ini
// and the language files are read; the reason in `error` when not.
bool user_file_readable(const QString& path, QString* error = nullptr);

// Whether something is at `path` that may hold the user's data, read or
// not: anything there (a dangling or looping link too) but an empty regular
// file.
bool holds_data(const QString& path);

// Tells the user that a file of theirs could not be read or written: the
// translated text of `key`, then the file's path and the reason.
void warn_about_file(const QString& key, const QString& path, const QString& reason);
