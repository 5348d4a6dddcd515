// RomFile over fixture files made here: which bytes each kind of file yields,
// the base name that names its companion files, and the reason of each failure.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <csignal>
#include <cstring>
#include <functional>

#include "devkit/archive_writers/archive_writers.h"
#include "frontend/files/rom_file.h"

using namespace files_test;

namespace {

// The RAR fixture is read under testroms/archives and the other absolute fixtures under
// arc_fixtures (see the loop in LoadsEachKindAndNamesItsCompanions).
const std::string testroms = VANTREL_TESTROMS;
const std::string arc_fixtures = ARC_FIXTURES;

// Returns no bytes when the file cannot be opened, so the caller cannot tell a missing file from
// an empty one.
Bytes read_all(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  return Bytes(bytes.begin(), bytes.end());
}

// Copies size() bytes from data(). When nothing is loaded it gives an empty vector, so comparisons
// never read through a null pointer.
Bytes loaded(RomFile& file) {
  const std::uint8_t* data = file.data();
  return data ? Bytes(data, data + file.size()) : Bytes();
}

// dir_ is a fresh temporary folder for each test and is removed with the fixture.
class RomFileTest : public ::testing::Test {
 protected:
  std::string place(const std::string& name, const Bytes& data) {
    const std::string path = dir_.path().toStdString() + "/" + name;
    write_file(path, data);
    return path;
  }
  // Builds the path without creating anything, for the cases that make a folder, FIFO or link
  // there themselves.
  std::string path_of(const std::string& name) const { return dir_.path().toStdString() + "/" + name; }

  QTemporaryDir dir_;
};

// Each payload uses its own second argument, so members of equal size still differ in content and
// a wrong pick shows up.
const Bytes small = payload(3000, 1);
const Bytes cart = payload(40000, 2);
const Bytes rival = payload(40000, 3);  // as large as cart, later in the walk
const Bytes huge = payload(9000000, 4);
// In this set, cart and rival are both 40000 bytes, with cart first. The cases below expect cart,
// so a tie goes to the member met first.
const Members tar_set = {{"a.sms", small}, {"roms/Big.beta.sms", cart}, {"c.sms", rival}};

Bytes joined(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// What pbzip2 and lbzip2 write: one stream per piece of the file.
Bytes parallel_bzip2(const Bytes& data) {
  const auto half = data.begin() + static_cast<std::ptrdiff_t>(data.size() / 2);
  return joined({bzip2_data(Bytes(data.begin(), half)), bzip2_data(Bytes(half, data.end()))});
}

// A null inner_name leaves the inner name unchecked. For paths starting with "/", contents is
// never called and the fixture on disk is used.
struct LoadCase {
  const char* file;  // placed in the fixture folder unless it starts with "/"
  std::function<Bytes()> contents;
  std::function<Bytes()> expected;
  const char* inner_name;  // empty: the path
  const char* base_name;
};

TEST_F(RomFileTest, LoadsEachKindAndNamesItsCompanions) {
  const LoadCase cases[] = {
      {"Puzzle (E).sms", [] { return cart; }, [] { return cart; }, "", "Puzzle (E)"},
      {"Game.sms.gz", [] { return gzip_data(cart); }, [] { return cart; }, nullptr, "Game"},
      {"Several.ZIP",
       [] {
         // huge (9,000,000 bytes) is over max_file_size and is passed over. cart beats the equally
         // large tie.sms by coming first, and small loses on size.
         return zip_archive(
             {{"small.sms", small}, {"huge.sms", huge}, {"roms/Big.beta.sms", cart}, {"tie.sms", rival}});
       },
       [] { return cart; }, "roms/Big.beta.sms", "Big.beta"},
      {"set.tar", [] { return tar_image(tar_set); }, [] { return cart; }, "roms/Big.beta.sms", "Big.beta"},
      {"set.tar.gz", [] { return gzip_data(tar_image(tar_set)); }, [] { return cart; }, "roms/Big.beta.sms",
       "Big.beta"},
      {"set.TGZ", [] { return gzip_data(tar_image(tar_set)); }, [] { return cart; }, "roms/Big.beta.sms", "Big.beta"},
      {"set.tar.bz2", [] { return bzip2_data(tar_image(tar_set)); }, [] { return cart; }, "roms/Big.beta.sms",
       "Big.beta"},
      {"Solo.sms.BZ2", [] { return bzip2_data(cart); }, [] { return cart; }, nullptr, "Solo"},
      {"Parallel.sms.bz2", [] { return parallel_bzip2(cart); }, [] { return cart; }, nullptr, "Parallel"},
      {"Twice.sms.bz2",
       [] {
         // Both streams are decoded, so the expected result is 80000 bytes, not only the first
         // copy.
         return joined({bzip2_data(cart), bzip2_data(cart)});
       },
       [] {
         return joined({cart, cart});
       },
       nullptr, "Twice"},
      {"Padded.sms.bz2",
       [] {
         // The 512 zero bytes after the stream are ignored rather than refused.
         return joined({bzip2_data(cart), Bytes(512, 0)});
       },
       [] { return cart; }, nullptr, "Padded"},
      {"Parallel.tar.bz2", [] { return parallel_bzip2(tar_image(tar_set)); }, [] { return cart; }, "roms/Big.beta.sms",
       "Big.beta"},
      {"Members.sms.gz",
       [] {
         // Concatenated gzip members are all inflated: 3000 + 40000 = 43000 bytes.
         return joined({gzip_data(small), gzip_data(cart)});
       },
       [] {
         return joined({small, cart});
       },
       nullptr, "Members"},
      {"Twice.sms.gz",
       [] {
         return joined({gzip_data(cart), gzip_data(cart)});
       },
       [] {
         return joined({cart, cart});
       },
       nullptr, "Twice"},
      {"Padded.sms.gz",
       [] {
         return joined({gzip_data(cart), Bytes(4096, 0)});
       },
       [] { return cart; }, nullptr, "Padded"},
      {"Plain.gz", [] { return Bytes(10, 'x'); }, [] { return Bytes(10, 'x'); }, nullptr, "Plain"},
      {"Ünï 日本.sms", [] { return cart; }, [] { return cart; }, "", "Ünï 日本"},
      {"Ünï 日本.zip",
       [] {
         return zip_archive({{"Ünï 日本.sms", cart}}, true);
       },
       [] { return cart; }, "Ünï 日本.sms", "Ünï 日本"},
      {"Ünï 日本.sms.bz2", [] { return bzip2_data(cart); }, [] { return cart; }, nullptr, "Ünï 日本"},
      {" spaced name .sms", [] { return cart; }, [] { return cart; }, "", " spaced name "},
      // A member with no name of its own takes the archive's.
      {"Dotted.zip",
       [] {
         // The member's name is only an extension. The base name then comes from the archive,
         // giving "Dotted", while the inner name keeps the member's path.
         return zip_archive({{"roms/.sms", cart}});
       },
       [] { return cart; }, "roms/.sms", "Dotted"},
      {"Dotted.tar.bz2",
       [] {
         return bzip2_data(tar_image({{".sms", cart}}));
       },
       [] { return cart; }, ".sms", "Dotted"},
      {".sms", [] { return cart; }, [] { return cart; }, "", ".sms"},
      {"limit.sms", [] { return payload(max_file_size, 5); }, [] { return payload(max_file_size, 5); }, "", "limit"},
      {"/solid.7z", nullptr, [] { return read_all(arc_fixtures + "/a.payload"); }, "a.sms", "a"},
      {"/rar5_stored.rar", nullptr, [] { return Bytes(29); }, "helloworld.txt", "helloworld"},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.file);
    std::string path;
    if (c.file[0] != '/') {
      path = place(c.file, c.contents());
    } else if (std::string(c.file).find(".rar") != std::string::npos) {
      path = testroms + "/archives" + c.file;
    } else {
      path = arc_fixtures + c.file;
    }
    RomFile file;
    file.set_path(QString::fromStdString(path));
    const std::uint8_t* data = file.load();
    ASSERT_NE(data, nullptr) << file.error().toStdString();
    EXPECT_EQ(file.status(), 1);
    EXPECT_TRUE(file.error().isEmpty());
    const Bytes expected = c.expected();
    // For the RAR case, only the size and the zlib crc32 of the loaded bytes are compared.
    if (std::string(c.file) == "/rar5_stored.rar") {
      EXPECT_EQ(file.size(), expected.size());
      EXPECT_EQ(crc32(0, file.data(), file.size()), 0x95a043b4u);
    } else {
      EXPECT_EQ(loaded(file), expected);
    }
    // An empty inner_name means the file was read directly, so the inner name must be the full
    // path.
    if (c.inner_name && !*c.inner_name) {
      EXPECT_EQ(file.inner_name().toStdString(), path);
    } else if (c.inner_name) {
      EXPECT_EQ(file.inner_name().toStdString(), c.inner_name);
    }
    EXPECT_EQ(file.base_name().toStdString(), c.base_name);
  }
}

struct FailCase {
  const char* file;
  std::function<Bytes()> contents;  // null: nothing is placed
  const char* reason;
};

// resize truncates here. A larger size would pad the data with zero bytes.
Bytes cut(Bytes data, std::size_t size) {
  data.resize(size);
  return data;
}

// A first member that claims 4 GiB: counted in 32 bits its end would wrap
// onto the next header.
Bytes wrapping_tar() {
  Bytes image = tar_image({{"big.bin", {}}, {"a.sms", cart}});
  std::memcpy(image.data() + 124, "40000000000", 11);
  return image;
}

// Flips 16 bytes from the middle with 0x5A. For a 1000-byte input, bytes 500 to 515 change.
Bytes damaged(Bytes data) {
  for (std::size_t i = data.size() / 2; i < data.size() / 2 + 16; ++i) data[i] ^= 0x5A;
  return data;
}

// A RAR 4 signature, then a main header whose fields are noise.
Bytes damaged_rar() {
  Bytes bytes = {'R', 'a', 'r', '!', 0x1A, 0x07, 0x00};
  const Bytes noise = payload(600, 9);
  bytes.insert(bytes.end(), noise.begin(), noise.end());
  return bytes;
}

// Root reads every file whatever its mode: for as long as it lives, the
// process acts as the user "nobody", who cannot.
class Unprivileged {
 public:
  explicit Unprivileged(bool wanted) : switched_(wanted && geteuid() == 0) {
    if (switched_) {
      EXPECT_EQ(seteuid(nobody), 0);
    }
  }
  ~Unprivileged() {
    if (switched_) {
      EXPECT_EQ(seteuid(0), 0);
    }
  }
  // Not copyable, so the switch back to root happens exactly once.
  Unprivileged(const Unprivileged&) = delete;
  Unprivileged& operator=(const Unprivileged&) = delete;

 private:
  static constexpr uid_t nobody = 65534;
  bool switched_;
};

TEST_F(RomFileTest, EachFailureGivesItsReasonAndNoData) {
  // The fixture folder open to "nobody", so that only the files' own modes stop it.
  ASSERT_EQ(chmod(dir_.path().toLocal8Bit().constData(), 0755), 0);
  // Each reason is compared whole against error(). The ones naming "Permission denied" or "Too
  // many levels of symbolic links" carry the system's error text.
  const FailCase cases[] = {
      {"empty.sms", [] { return Bytes(); }, "the file is empty"},
      {"over.sms", [] { return Bytes(max_file_size + 1); }, "the file is larger than 8,389,120 bytes"},
      {"missing.sms", nullptr, "the file does not exist"},
      {"missing.zip", nullptr, "the file does not exist"},
      {"fifo.sms", nullptr, "the path is no regular file"},
      {"fifo.7z", nullptr, "the path is no regular file"},
      {"missing.bz2", nullptr, "the file does not exist"},
      {"loop.sms", nullptr, "Too many levels of symbolic links"},
      {"loop.zip", nullptr, "Too many levels of symbolic links"},
      {"folder.zip", nullptr, "the path is a folder"},
      {"folder.sms", nullptr, "the path is a folder"},
      {"folder.tar.bz2", nullptr, "the path is a folder"},
      {"text.zip", [] { return Bytes(600, 'x'); }, "the file holds no zip data"},
      {"empty.zip", [] { return Bytes(); }, "the file is empty"},
      {"empty.tar.bz2", [] { return Bytes(); }, "the file is empty"},
      {"unreadable.sms", [] { return cart; }, "cannot open the file: Permission denied"},
      {"unreadable.7z", [] { return read_all(arc_fixtures + "/nonsolid.7z"); }, "cannot open the file"},
      {"unreadable.bz2", [] { return bzip2_data(cart); }, "cannot open the file"},
      {"cut.zip",
       [] {
         // Halving the archive drops its end, where a zip keeps its central directory.
         const Bytes whole = zip_archive({{"a.sms", cart}}, true);
         return cut(whole, whole.size() / 2);
       },
       "the zip data are damaged (the archive's directory is missing)"},
      {"damaged.zip",
       [] {
         return damaged(zip_archive({{"a.sms", cart}}, true));
       },
       "the zip data are damaged (corrupt file)"},
      {"cut.gz", [] { return cut(gzip_data(cart), 1000); }, "the gzip data are damaged (corrupt file)"},
      {"magic only.gz", [] { return cut(gzip_data(cart), 2); }, "the gzip data are damaged (corrupt file)"},
      {"header only.gz", [] { return cut(gzip_data(cart), 17); }, "the gzip data are damaged (corrupt file)"},
      {"later damaged.gz",
       [] {
         // A damaged second member fails the whole file, even though the first one decodes.
         return joined({gzip_data(small), damaged(gzip_data(cart))});
       },
       "the gzip data are damaged (corrupt file)"},
      // About 2 MB, refused once the first bytes past the limit come out.
      {"zeros.sms.gz", [] { return gzip_zeros(std::uint64_t(2) << 30); },
       "the archive holds no member of 1 to 8,389,120 bytes"},
      {"cut.7z", [] { return cut(read_all(arc_fixtures + "/nonsolid.7z"), 200); },
       "the 7z data are damaged (corrupt file)"},
      {"damaged.rar", [] { return damaged_rar(); }, "the RAR data are damaged (corrupt file)"},
      {"lzma.zip", [] { return read_all(arc_fixtures + "/method_LZMA.zip"); },
       "the zip data use a feature that is not supported: compression method"},
      {"nothing.zip",
       [] {
         // One member is 0 bytes and the other is over the limit, so no member falls within 1 to
         // max_file_size.
         return zip_archive({{"empty.sms", {}}, {"huge.sms", huge}});
       },
       "the archive holds no member of 1 to 8,389,120 bytes"},
      {"headerless.tar", [] { return cut(tar_image(tar_set), 300); },
       "the tar image holds no member of 1 to 8,389,120 bytes"},
      {"zeros.tar", [] { return Bytes(4096); }, "the tar image holds no member of 1 to 8,389,120 bytes"},
      {"wrap.tar", wrapping_tar, "the tar image holds no member of 1 to 8,389,120 bytes"},
      {"cut.tar",
       [] {
         // Keeps the 512-byte header and only 1000 of the member's 40000 bytes.
         return cut(tar_image({{"a.sms", cart}}), 512 + 1000);
       },
       "the tar data are damaged: a member runs past the end of the image"},
      {"cut.tar.gz",
       [] {
         // With one 512-byte header per member, small ends at 3584 and b.sms's header ends at
         // 4096. The cut therefore falls 612 bytes into b.sms's data, after gzip itself decodes
         // cleanly.
         return gzip_data(cut(tar_image({{"a.sms", small}, {"b.sms", cart}}), 512 * 8 + 512 + 100));
       },
       "the tar data are damaged: a member runs past the end of the image"},
      {"bomb.bz2", [] { return bzip2_data(Bytes(max_bzip2_output + 1)); },
       "the bzip2 data decompress to more than 8 MiB"},
      {"bomb.tar.bz2",
       [] {
         // The member alone is max_bzip2_output bytes, so the tar's header and end blocks push the
         // decompressed stream past the limit.
         return bzip2_data(tar_image({{"a.sms", Bytes(max_bzip2_output)}}));
       },
       "the bzip2 data decompress to more than 8 MiB"},
      {"bomb in streams.bz2", [] { return parallel_bzip2(Bytes(max_bzip2_output + 2)); },
       "the bzip2 data decompress to more than 8 MiB"},
      {"damaged.bz2", [] { return damaged(bzip2_data(cart)); }, "the bzip2 data are damaged"},
      {"later damaged.bz2",
       [] {
         return joined({bzip2_data(small), damaged(bzip2_data(cart))});
       },
       "the bzip2 data are damaged"},
      {"later cut.bz2",
       [] {
         return joined({bzip2_data(small), cut(bzip2_data(cart), 1000)});
       },
       "the bzip2 data are damaged"},
      {"cut.bz2", [] { return cut(bzip2_data(cart), 1000); }, "the bzip2 data are damaged"},
      {"text.bz2", [] { return Bytes(600, 'x'); }, "the bzip2 data are damaged"},
      {"nothing.bz2", [] { return bzip2_data({}); }, "the bzip2 data decompress to nothing"},
  };
  for (const FailCase& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = path_of(c.file);
    if (c.contents) {
      place(c.file, c.contents());
    } else if (std::string(c.file).rfind("folder", 0) == 0) {
      ASSERT_TRUE(QDir().mkpath(QString::fromStdString(path)));
    } else if (std::string(c.file).rfind("fifo", 0) == 0) {
      ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    } else if (std::string(c.file).rfind("loop", 0) == 0) {
      // The link points at itself, so resolving it fails with a loop error.
      ASSERT_EQ(symlink(path.c_str(), path.c_str()), 0);
    }
    const bool unreadable = std::string(c.file).rfind("unreadable", 0) == 0;
    if (unreadable) {
      ASSERT_EQ(chmod(path.c_str(), 0), 0);
    }
    RomFile file;
    file.set_path(QString::fromStdString(path));
    {
      // Only the load runs as "nobody". The destructor returns to root before the checks below and
      // before dir_ is removed.
      const Unprivileged as_nobody(unreadable);
      EXPECT_EQ(file.load(), nullptr);
    }
    // A failed load leaves no data, a status of 0 and exactly the case's reason.
    EXPECT_EQ(file.data(), nullptr);
    EXPECT_EQ(file.status(), 0);
    EXPECT_EQ(file.error().toStdString(), c.reason);
  }
}

// Header fields filled to their last byte, with digits right behind them: the
// name is read within its 100 bytes and the size within its 12.
TEST_F(RomFileTest, TarFieldsAreReadWithinTheirWidth) {
  // 96 + 4 = 100 characters fill the name field, leaving no terminating NUL.
  const std::string long_name = std::string(96, 'n') + ".sms";
  Bytes image = tar_image({{long_name, cart}});
  std::memcpy(image.data() + 124, "000000116100", 12);  // 40,000, no closing NUL
  // Byte 136 starts the mtime field, so a size read past its 12 bytes would run on into these
  // digits.
  std::memcpy(image.data() + 136, "77777777777", 11);   // digits right after it
  RomFile file;
  file.set_path(QString::fromStdString(place("full_fields.tar", image)));
  ASSERT_NE(file.load(), nullptr) << file.error().toStdString();
  EXPECT_EQ(loaded(file), cart);
  EXPECT_EQ(file.inner_name().toStdString(), long_name);
}

// Exactly max_bzip2_output bytes load, while bomb.bz2, one byte more, is refused.
TEST_F(RomFileTest, ABzip2StreamOfExactlyEightMebibytesLoads) {
  RomFile file;
  file.set_path(QString::fromStdString(place("full.bz2", bzip2_data(Bytes(max_bzip2_output, 0x11)))));
  ASSERT_NE(file.load(), nullptr) << file.error().toStdString();
  EXPECT_EQ(file.size(), max_bzip2_output);
}

// A gzip file is measured only up to the limit: its last byte counts.
TEST_F(RomFileTest, AGzipFileLoadsUpToTheLimitAndNoFurther) {
  // The zeros compress to a small file, so only the decompressed size decides. max_file_size loads
  // and one byte more fails.
  const std::pair<std::uint32_t, bool> cases[] = {{max_file_size, true}, {max_file_size + 1, false}};
  for (const auto& [size, loads] : cases) {
    RomFile file;
    file.set_path(QString::fromStdString(place("zeros.sms.gz", gzip_zeros(size))));
    ASSERT_EQ(file.load() != nullptr, loads) << size;
    if (loads) {
      EXPECT_EQ(file.size(), size);
    }
  }
}

TEST(RomFileType, FollowsTheWholeLowerCasedName) {
  // Only the last component counts, and its suffix is matched without regard to case. ".zip"
  // alone, an unknown ".lzh" and a name with a newline before ".sms" all stay Plain, while
  // "a.tar.gz.zip" follows its final ".zip".
  const std::pair<const char*, int> cases[] = {
      {"/r/a.gz", RomFile::Gzip},         {"/r/a.sms.gz", RomFile::Gzip},      {"/r/a.ZIP", RomFile::Zip},
      {"/r/a.rar", RomFile::Rar},         {"/r/a.7z", RomFile::SevenZip},      {"/r/a.tar.gz", RomFile::TarGzip},
      {"/r/a.Tgz", RomFile::TarGzip},     {"/r/a.tar", RomFile::Tar},          {"/r/a.sms", RomFile::Plain},
      {"/r/a.bz2", RomFile::Bzip2},       {"/r/a.tar.bz2", RomFile::TarBzip2}, {".zip", RomFile::Plain},
      {"a.tar.gz.zip", RomFile::Zip},     {"/r/a.zip/b.sms", RomFile::Plain},  {"/r/a.lzh", RomFile::Plain},
      {"/r/a.zip\n.sms", RomFile::Plain},
  };
  for (const auto& [path, type] : cases) EXPECT_EQ(RomFile::type_from_name(QString::fromUtf8(path)), type) << path;
}

TEST(RomFileNames, BaseNameExtensionAndFolder) {
  RomFile file;
  file.set_path(QStringLiteral("C:/roms/Puzzle (E).sms"));
  // The folder keeps its trailing slash. A bare file name gives an empty folder.
  EXPECT_EQ(RomFile::folder_of(QStringLiteral("C:/roms/Puzzle (E).sms")), QStringLiteral("C:/roms/"));
  EXPECT_EQ(RomFile::folder_of(QStringLiteral("Puzzle.sms")), QString());
}

TEST_F(RomFileTest, ExtensionIsTakenFromTheLastComponentOnly) {
  const std::pair<const char*, const char*> cases[] = {
      {"x.v2/Game.sms", "sms"}, {"x.v2/Game", ""}, {"x.v2/Game.SMS", "SMS"}, {"x.v2/Game.gg", "gg"}};
  for (const auto& [name, extension] : cases) {
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(path_of("x.v2"))));
    RomFile file;
    file.set_path(QString::fromStdString(place(name, small)));
    ASSERT_NE(file.load(), nullptr);
    EXPECT_EQ(file.extension().toStdString(), extension) << name;
  }
}

// A second load returns the same pointer without rereading, even after the file changed on disk.
// Only clear() followed by set_path makes the next load read the file again.
TEST_F(RomFileTest, LoadingTwiceReturnsTheFirstData) {
  RomFile file;
  const std::string path = place("a.sms", small);
  file.set_path(QString::fromStdString(path));
  const std::uint8_t* first = file.load();
  write_file(path, cart);
  EXPECT_EQ(file.load(), first);
  EXPECT_EQ(loaded(file), small);
  file.clear();
  file.set_path(QString::fromStdString(path));
  file.load();
  EXPECT_EQ(loaded(file), cart);
}

TEST_F(RomFileTest, PadsToWholePagesOf256) {
  // 40000 rounds up to 157 pages, giving 40192. 8524 and 8450 would round to 8704 (34 pages) but
  // are expected at 8960 (35 pages), while a file that is already 8704 bytes stays as it is.
  const std::pair<std::size_t, std::uint32_t> cases[] = {
      {40000, 40192},
      {32768, 32768},
      {1, 256},
      // never the size of an image with a copier header, unless it was one
      {8524, 8960},
      {8704, 8704},
      {8450, 8960}};
  for (const auto& [size, padded] : cases) {
    RomFile file;
    file.set_path(QString::fromStdString(place("p.sms", Bytes(size, 0xAB))));
    ASSERT_NE(file.load(), nullptr);
    file.pad_to_256();
    EXPECT_EQ(file.size(), padded);
    const Bytes bytes = loaded(file);
    // The original bytes are kept and the padding is all zeros.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0xAB), static_cast<long>(size));
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0), static_cast<long>(padded - size));
  }
  // A file that was never loaded stays at size 0 when padded.
  RomFile nothing;
  nothing.pad_to_256();
  EXPECT_EQ(nothing.size(), 0u);
}

TEST_F(RomFileTest, WritesCreateFoldersAndReplaceTheFileWhole) {
  const std::string path = path_of("deep/er/Game.srm");
  RomFile file;
  file.set_path(QString::fromStdString(path));
  ASSERT_TRUE(file.write(cart.data(), static_cast<std::uint32_t>(cart.size())));
  EXPECT_EQ(file.status(), 1);
  EXPECT_EQ(read_all(path), cart);
  // The second write is shorter than the first, and the file must equal small with no tail left
  // from cart.
  ASSERT_TRUE(file.write(small.data(), static_cast<std::uint32_t>(small.size())));
  EXPECT_EQ(read_all(path), small);
  // No temporary is left behind.
  EXPECT_EQ(QDir(QString::fromStdString(path_of("deep/er"))).entryList(QDir::Files).size(), 1);
}

TEST_F(RomFileTest, AFailedWriteIsReportedAndLeavesNothingBehind) {
  place("blocker", small);
  // Each reason is checked as a prefix, since the system's text follows it.
  const std::pair<std::string, const char*> cases[] = {
      {path_of("blocker/Game.srm"), "cannot create the folder "},  // a file where the folder should be
      {path_of("a_folder"), "cannot create the file: "},           // a folder where the file should be
  };
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(path_of("a_folder"))));
  for (const auto& [path, reason] : cases) {
    RomFile file;
    file.set_path(QString::fromStdString(path));
    EXPECT_FALSE(file.write(cart.data(), static_cast<std::uint32_t>(cart.size())));
    EXPECT_EQ(file.status(), 0);
    EXPECT_EQ(file.error().toStdString().rfind(reason, 0), 0u) << file.error().toStdString();
  }
  // The file standing where the folder should be is left as it was.
  EXPECT_EQ(read_all(path_of("blocker")), small);
}

// A disk that fills up mid-write, as the file-size limit makes it: the write
// is reported and the earlier file stays whole.
TEST_F(RomFileTest, AShortWriteIsReportedAndKeepsTheEarlierFile) {
  const std::string path = place("Game.srm", small);
  rlimit saved = {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // With SIGXFSZ ignored, exceeding the limit makes the write fail instead of killing the process.
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = saved;
  limited.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  RomFile file;
  file.set_path(QString::fromStdString(path));
  const bool written = file.write(cart.data(), static_cast<std::uint32_t>(cart.size()));
  // The limit and the handler are restored before any check, so a failing EXPECT cannot leave them
  // in place.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_FALSE(written);
  EXPECT_EQ(file.status(), 0);
  EXPECT_EQ(read_all(path), small);
  // The earlier 3000-byte file is intact and is the only file, so the partly written copy was
  // removed.
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files).size(), 1);
}

}  // namespace
