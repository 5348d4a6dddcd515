#include "frontend/files/rom_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include <QFile>
#include <QRegularExpression>
#include <QTextCodec>

#include "core/codes.h"
#include "frontend/files/bzip2_reader.h"
#include "frontend/files/tar_reader.h"
#include "frontend/support/user_file.h"
#include "lib/arc/arc.h"
#include "lib/files/own_place.h"
#include "lib/files/regular_file.h"

namespace {

struct TypePattern {
  const char* pattern;
  int type;
};

// In the ascending order of their texts; a later match replaces an earlier
// one only for the two tar kinds, so .tar.gz is no plain gzip file.
const TypePattern type_patterns[] = {
    {R"(.+\.7z$)", RomFile::SevenZip},     {R"(.+\.bz2$)", RomFile::Bzip2},   {R"(.+\.gz$)", RomFile::Gzip},
    {R"(.+\.rar$)", RomFile::Rar},         {R"(.+\.tar$)", RomFile::Tar},     {R"(.+\.tar\.bz2$)", RomFile::TarBzip2},
    {R"(.+\.tar\.gz$)", RomFile::TarGzip}, {R"(.+\.tgz$)", RomFile::TarGzip}, {R"(.+\.zip$)", RomFile::Zip},
};

// What the archive reader reads for each type, as the failures name it.
const char* const archive_kind_names[] = {"gzip", "zip", "RAR", "7z", "gzip", "", "", "", ""};

// Whether `err` is of the kind of the reader's error `kind`, details aside.
bool is_kind(arc_error err, arc_error kind) { return arc_error_code(err) == arc_error_code(kind); }

// The extension that makes a path a container of each type, for the
// fallback base name.
const char* const container_extensions[] = {
    R"(\.gz$)",  R"(\.zip$)", R"(\.rar$)", R"(\.7z$)",       R"(\.(tar\.gz|tgz)$)",
    R"(\.tar$)", "",          R"(\.bz2$)", R"(\.tar\.bz2$)",
};

// Member names are mostly UTF-8 nowadays; older archives store an 8-bit code page.
QString decode_member_name(const QByteArray& name) {
  QTextCodec::ConverterState state;
  const QString text = QTextCodec::codecForName("UTF-8")->toUnicode(name.constData(), name.size(), &state);
  return state.invalidChars ? QString::fromLatin1(name) : text;
}

QString last_component(const QString& name) { return name.mid(name.lastIndexOf(QLatin1Char('/')) + 1); }

QString without_extension(const QString& name) {
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? name : name.left(dot);
}

// Closes the archive on every road out of the walk and the extraction.
struct OpenArchive {
  arc_t* arc = nullptr;
  ~OpenArchive() {
    if (arc) arc_close(arc);
  }
};

}  // namespace

RomFile::RomFile() { clear(); }

void RomFile::clear() {
  data_.clear();
  data_.shrink_to_fit();
  path_.clear();
  inner_name_.clear();
  error_.clear();
  size_ = 0;
  status_ = Ok;
}

void RomFile::set_path(const QString& path, Links links) {
  path_ = path;
  links_ = links;
  type_ = type_from_name(path);
}

int RomFile::type_from_name(const QString& path) {
  static const std::vector<QRegularExpression> patterns = [] {
    std::vector<QRegularExpression> compiled;
    for (const TypePattern& p : type_patterns) {
      compiled.emplace_back(QRegularExpression::anchoredPattern(QString::fromLatin1(p.pattern)),
                            QRegularExpression::DotMatchesEverythingOption);
    }
    return compiled;
  }();
  const QString lower = path.toLower();
  int type = Plain;
  bool matched = false;
  for (std::size_t i = 0; i < patterns.size(); ++i) {
    if (!patterns[i].match(lower).hasMatch()) continue;
    const int code = type_patterns[i].type;
    if (!matched || code == TarGzip || code == TarBzip2) type = code;
    matched = true;
  }
  return type;
}

std::uint8_t* RomFile::load() {
  if (!data_.empty()) return data_.data();
  error_.clear();
  const bool loaded = load_by_type();
  if (players_file_ >= 0) ::close(std::exchange(players_file_, -1));
  if (!loaded) {
    data_.clear();
    data_.shrink_to_fit();
    status_ = Failed;
    return nullptr;
  }
  size_ = static_cast<std::uint32_t>(data_.size());
  status_ = Ok;
  return data_.data();
}

bool RomFile::load_by_type() {
  if (!check_path()) return false;
  switch (type_) {
    case Gzip:
    case Zip:
    case Rar:
    case SevenZip: return read_archive();
    case TarGzip: return read_archive() && take_tar_member();
    case Tar: return read_plain() && take_tar_member();
    case Plain: return read_plain();
    case Bzip2: return read_bzip2_file();
    case TarBzip2: return read_bzip2_file() && take_tar_member();
  }
  return fail(QStringLiteral("unknown file type"));
}

bool RomFile::fail(const QString& reason) {
  error_ = reason;
  return false;
}

// Checked before any road opens the path: opening a pipe would wait for a writer.
bool RomFile::check_path() {
  if (links_ == Links::PlayersOnly) return open_players_file();
  struct stat there;
  // A link that loops or a folder that may not be entered is there, and
  // said as what it is.
  if (stat(QFile::encodeName(path_).constData(), &there) != 0) return fail(missing_or(errno));
  return check_kind(there);
}

QString RomFile::missing_or(int error) {
  return error == ENOENT ? QStringLiteral("the file does not exist") : QString::fromLocal8Bit(std::strerror(error));
}

bool RomFile::check_kind(const struct stat& there) {
  if (S_ISDIR(there.st_mode)) return fail(QStringLiteral("the path is a folder"));
  if (!S_ISREG(there.st_mode)) return fail(QStringLiteral("the path is no regular file"));
  if (there.st_size == 0) return fail(QStringLiteral("the file is empty"));
  return true;
}

// Opened through the folder the walk found, without following a link put
// there since: what is checked is what is read.
bool RomFile::open_players_file() {
  const OwnPlace place(QFile::encodeName(path_).toStdString(), OwnPlace::Folders::MustExist);
  if (!place.found())
    return fail(place.failure() == OwnPlace::Failure::Missing ? missing_or(ENOENT)
                                                              : QString::fromLocal8Bit(place.error().c_str()));
  const int fd =
      openat(place.folder(), place.name().c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return fail(missing_or(errno));
  players_file_ = fd;
  struct stat there;
  if (fstat(fd, &there) != 0) return fail(QString::fromLocal8Bit(std::strerror(errno)));
  if (!check_kind(there)) return false;
  const std::string not_own = not_own_file(there);
  if (!not_own.empty()) return fail(QString::fromLocal8Bit(not_own.c_str()));
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
    return fail(QString::fromLocal8Bit(std::strerror(errno)));
  return true;
}

// The archive reader's errors in the loader's classes: what went wrong with
// the file itself, or with the data of its kind.
bool RomFile::fail_archive(arc_error err) {
  const QString kind = QString::fromLatin1(archive_kind_names[type_]);
  const QString details = QString::fromLatin1(arc_error_details(err));
  if (is_kind(err, arc_err_file_missing)) return fail(QStringLiteral("the file does not exist"));
  if (is_kind(err, arc_err_file_open)) return fail(QStringLiteral("cannot open the file"));
  if (is_kind(err, arc_err_file_io)) return fail(QStringLiteral("cannot read the file"));
  if (is_kind(err, arc_err_memory)) return fail(QStringLiteral("out of memory"));
  if (is_kind(err, arc_err_file_type)) {
    // A zip archive is read from its directory at its end: one cut short
    // still begins as a zip archive does.
    if (begins_as_named())
      return fail(QStringLiteral("the ") + kind +
                  QStringLiteral(" data are damaged (the archive's directory is missing)"));
    return fail(QStringLiteral("the file holds no ") + kind + QStringLiteral(" data"));
  }
  if (is_kind(err, arc_err_file_feature)) {
    return fail(QStringLiteral("the ") + kind + QStringLiteral(" data use a feature that is not supported") +
                (details.isEmpty() ? QString() : QStringLiteral(": ") + details));
  }
  return fail(QStringLiteral("the ") + kind + QStringLiteral(" data are damaged (") +
              QString::fromLatin1(arc_error_text(err)) + QLatin1Char(')'));
}

// Whether the file's first bytes are those of the archive kind its name gives.
bool RomFile::begins_as_named() const {
  QFile file(path_);
  char header[4] = {};
  if (!file.open(QIODevice::ReadOnly) || file.read(header, sizeof header) != qint64(sizeof header)) return false;
  const arc_kind* named = arc_type_for_name(QFile::encodeName(path_).constData());
  return named && qstrcmp(arc_header_extension(header), arc_kind_extension(named)) == 0;
}

bool RomFile::read_plain() {
  inner_name_ = path_;
  std::string error;
  const int fd = players_file_ >= 0 ? std::exchange(players_file_, -1)
                                    : open_regular_file(QFile::encodeName(path_).constData(), error);
  QFile file;
  if (fd < 0) return fail(QStringLiteral("cannot open the file: ") + QString::fromLocal8Bit(error.c_str()));
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return fail(QStringLiteral("cannot open the file: ") + file.errorString());
  }
  const qint64 length = file.size();
  if (length <= 0) return fail(QStringLiteral("the file is empty"));
  if (length > max_file_size) return fail(QStringLiteral("the file is larger than 8,389,120 bytes"));
  size_ = static_cast<std::uint32_t>(length);
  data_.assign(size_, 0);
  // A file that gives fewer bytes than it has (it shrank, or the disk failed
  // midway) was not read: its caller must not take it for the whole file.
  if (file.read(reinterpret_cast<char*>(data_.data()), length) != length) {
    return fail(QStringLiteral("cannot read the file: ") + file.errorString());
  }
  return true;
}

bool RomFile::read_archive() {
  arc_error err = arc_init_kinds();
  if (err) return fail_archive(err);
  const QByteArray native_path = QFile::encodeName(path_);
  OpenArchive archive;
  err = arc_open_path(&archive.arc, native_path.constData());
  if (!err) arc_limit_entry_size(archive.arc, max_file_size);
  std::uint32_t chosen_size = 0;
  arc_pos_t chosen_pos = 0;
  while (!err && !arc_at_end(archive.arc)) {
    err = arc_stat_entry(archive.arc);
    if (err) break;
    const std::uint32_t entry_size = arc_entry_size(archive.arc);
    if (entry_size <= max_file_size && entry_size > chosen_size) {
      chosen_size = entry_size;
      chosen_pos = arc_entry_pos(archive.arc);
      inner_name_ = decode_member_name(QByteArray(arc_entry_name(archive.arc)));
    }
    err = arc_next_entry(archive.arc);
  }
  if (err) return fail_archive(err);
  if (!chosen_size) return fail(QStringLiteral("the archive holds no member of 1 to 8,389,120 bytes"));

  const void* member = nullptr;
  err = arc_rewind(archive.arc);
  if (!err) err = arc_seek_entry(archive.arc, chosen_pos);
  if (!err) err = arc_entry_data(archive.arc, &member);
  if (err) return fail_archive(err);
  if (arc_entry_size(archive.arc) != chosen_size) return fail(QStringLiteral("the archive changed while it was read"));
  const std::uint8_t* bytes = static_cast<const std::uint8_t*>(member);
  data_.assign(bytes, bytes + chosen_size);
  size_ = chosen_size;
  return true;
}

bool RomFile::read_bzip2_file() {
  inner_name_ = without_extension(path_);
  const QString err = read_bzip2(QFile::encodeName(path_), &data_);
  if (!err.isEmpty()) return fail(err);
  size_ = static_cast<std::uint32_t>(data_.size());
  return true;
}

bool RomFile::take_tar_member() {
  const TarMember member = find_tar_member(data_.data(), data_.size());
  if (!member.size) return fail(member.error);
  inner_name_ = decode_member_name(member.name);
  // Moved down in place: the member lies inside the image it replaces.
  std::memmove(data_.data(), data_.data() + member.offset, member.size);
  data_.resize(member.size);
  data_.shrink_to_fit();
  size_ = member.size;
  return true;
}

bool RomFile::write(const std::uint8_t* bytes, std::uint32_t count, unsigned widest_mode) {
  inner_name_ = path_;
  error_ = write_user_file(path_, reinterpret_cast<const char*>(bytes), count, Folder::Make, widest_mode);
  if (error_.isEmpty()) return true;
  status_ = Failed;
  return false;
}

void RomFile::pad_to_256() {
  if (data_.empty() || size_ % 256 == 0) return;
  const bool had_header = has_copier_header(size_);
  size_ = (size_ + 255) / 256 * 256;
  // An image just past a whole 8 KiB page (8,524 bytes, say) would come out
  // the size of a headered one, and the core would cut its first 512 bytes
  // away: one page more keeps it a plain image.
  if (!had_header && has_copier_header(size_)) size_ += 256;
  data_.resize(size_, 0);
}

QString RomFile::base_name() const {
  const QString base = without_extension(last_component(inner_name_));
  if (!base.isEmpty()) return base;
  const QString file_name = last_component(path_);
  if (type_ != Plain && type_ >= 0 && type_ <= TarBzip2) {
    QString container = file_name;
    container.remove(QRegularExpression(QString::fromLatin1(container_extensions[type_]),
                                        QRegularExpression::CaseInsensitiveOption));
    if (!container.isEmpty()) return container;
  }
  return file_name.isEmpty() ? last_component(inner_name_) : file_name;
}

QString RomFile::extension() const {
  const QString name = last_component(inner_name_);
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : name.mid(dot + 1);
}

QString RomFile::folder_of(const QString& path) { return path.left(path.lastIndexOf(QLatin1Char('/')) + 1); }
