// RomFile: one emulator file in memory. It reads a cartridge, BIOS,
// battery save or save-state file whole, plain or out of a gzip, zip, RAR, 7z,
// tar or bzip2 file, and writes one back atomically. It also names a
// cartridge's companion files through base_name().
//
// A load happens on a cleared object: clear(), set_path(), load(). A failed
// load leaves status() 0, no data and a reason in error().
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <vector>

#include <QString>

#include "lib/files/file_limits.h"

class RomFile {
 public:
  // How a path is read, decided by its name alone (type_from_name).
  enum Type {
    Gzip = 0,
    Zip = 1,
    Rar = 2,
    SevenZip = 3,
    TarGzip = 4,  // .tar.gz and .tgz
    Tar = 5,
    Plain = 6,
    Bzip2 = 7,
    TarBzip2 = 8,
  };

  RomFile();
  RomFile(const RomFile&) = delete;
  RomFile& operator=(const RomFile&) = delete;
  virtual ~RomFile() = default;

  // Frees the data and forgets the path; status 1.
  void clear();
  // Which files a load reads: a save's folder may be one others can write
  // (or lie under one), where only a link the player made is to be followed
  // and only a file of the player's alone read (see OwnPlace); a game's
  // image is read through any link.
  enum class Links { Any, PlayersOnly };
  // Stores the path ("/" separates folders) and its type; data and status stay.
  void set_path(const QString& path, Links links = Links::Any);
  static int type_from_name(const QString& path);

  // The loaded bytes, or null. With data already present it returns that data
  // without touching the file.
  std::uint8_t* load();
  // Writes `count` bytes to the path, creating its folders; the file is
  // replaced only once every byte is on disk, and is never more open than
  // `widest_mode`. False (status 0) on failure.
  bool write(const std::uint8_t* bytes, std::uint32_t count, unsigned widest_mode = 07777);
  // Zero-pads the data to a multiple of 256 bytes.
  void pad_to_256();

  // The inner name without folders and extension. When that is empty (a
  // member named ".sms"), the container's file name without its archive
  // extension, so companion files stay apart per cartridge.
  QString base_name() const;
  // The part of the inner name's last component after its last ".", or empty.
  QString extension() const;
  // The path up to and including its last "/".
  static QString folder_of(const QString& path);

  const QString& path() const { return path_; }
  // What was loaded: the path, an archive or tar member's name, or the path
  // of a bzip2 file without its last extension.
  const QString& inner_name() const { return inner_name_; }
  int type() const { return type_; }
  std::uint8_t* data() { return data_.empty() ? nullptr : data_.data(); }
  std::uint32_t size() const { return size_; }
  // Failed after a failed load or write, else Ok.
  enum Status : int { Failed = 0, Ok = 1 };
  int status() const { return status_; }
  // Why the last load or write failed; empty after a success.
  const QString& error() const { return error_; }

 private:
  bool load_by_type();
  bool check_path();
  bool open_players_file();
  bool check_kind(const struct stat& there);
  static QString missing_or(int error);
  bool read_plain();
  bool read_archive();
  bool read_bzip2_file();
  bool take_tar_member();
  bool fail(const QString& reason);
  // An error of the archive reader, in the loader's words.
  bool fail_archive(const char* err);
  bool begins_as_named() const;

  QString path_;
  Links links_ = Links::Any;
  int players_file_ = -1;  // a save opened by open_players_file, until it is read
  QString inner_name_;
  std::uint32_t size_ = 0;
  int type_ = Plain;
  int status_ = Ok;
  std::vector<std::uint8_t> data_;
  QString error_;
};
