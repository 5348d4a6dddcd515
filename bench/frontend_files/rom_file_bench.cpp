// Time to open a 256 KiB cartridge through RomFile, by kind of file: the
// whole load a cartridge start does, from the path to the bytes in memory;
// and the time a hostile file takes to be refused.
#include <benchmark/benchmark.h>

#include <archive.h>
#include <archive_entry.h>

#include <QDir>
#include <QTemporaryDir>

#include <string>

#include "devkit/archive_writers/archive_writers.h"
#include "frontend/files/rom_file.h"

using namespace files_test;

namespace {

constexpr std::size_t cart_size = 256 * 1024;

// No 7z writer ships with the project's tools; libarchive has one.
Bytes seven_zip(const std::string& name, const Bytes& data) {
  Bytes out(data.size() + 65536);
  std::size_t used = 0;
  archive* a = archive_write_new();
  archive_write_set_format_7zip(a);
  archive_write_open_memory(a, out.data(), out.size(), &used);
  archive_entry* entry = archive_entry_new();
  archive_entry_set_pathname(entry, name.c_str());
  archive_entry_set_size(entry, static_cast<la_int64_t>(data.size()));
  archive_entry_set_filetype(entry, AE_IFREG);
  archive_entry_set_perm(entry, 0644);
  archive_write_header(a, entry);
  archive_write_data(a, data.data(), data.size());
  archive_entry_free(entry);
  archive_write_close(a);
  archive_write_free(a);
  out.resize(used);
  return out;
}

const std::string& folder() {
  static QTemporaryDir dir;
  static const std::string path = [] {
    const std::string root = dir.path().toStdString() + "/";
    const Bytes cart = payload(cart_size, 7);
    const Bytes tar = tar_image({{"Game.sms", cart}});
    write_file(root + "Game.sms", cart);
    write_file(root + "Game.sms.gz", gzip_data(cart));
    write_file(root + "Game.zip", zip_archive({{"Game.sms", cart}}));
    write_file(root + "Deflated.zip", zip_archive({{"Game.sms", cart}}, true));
    write_file(root + "Game.7z", seven_zip("Game.sms", cart));
    write_file(root + "Game.tar", tar);
    write_file(root + "Game.tar.gz", gzip_data(tar));
    write_file(root + "Game.tar.bz2", bzip2_data(tar));
    write_file(root + "Game.sms.bz2", bzip2_data(cart));
    write_file(root + "Zeros.sms.gz", gzip_zeros(std::uint64_t(2) << 30));
    return root;
  }();
  return path;
}

void open_file(benchmark::State& state, const std::string& path) {
  RomFile file;
  const QString name = QString::fromStdString(path);
  for (auto _ : state) {
    file.clear();
    file.set_path(name);
    if (!file.load()) {
      state.SkipWithError(file.error().toStdString().c_str());
      return;
    }
    benchmark::DoNotOptimize(file.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * file.size());
}

// How long a hostile file holds the window before its box says why: a gzip
// file of 2 GiB of zeros (about 2 MB), refused for its size.
void BM_GzipOf2GiBRefused(benchmark::State& state) {
  RomFile file;
  const QString name = QString::fromStdString(folder() + "Zeros.sms.gz");
  for (auto _ : state) {
    file.clear();
    file.set_path(name);
    if (file.load()) {
      state.SkipWithError("loaded");
      return;
    }
  }
}

void BM_Plain(benchmark::State& s) { open_file(s, folder() + "Game.sms"); }
void BM_Gzip(benchmark::State& s) { open_file(s, folder() + "Game.sms.gz"); }
void BM_ZipStored(benchmark::State& s) { open_file(s, folder() + "Game.zip"); }
void BM_ZipDeflated(benchmark::State& s) { open_file(s, folder() + "Deflated.zip"); }
void BM_SevenZip(benchmark::State& s) { open_file(s, folder() + "Game.7z"); }
// RAR archives cannot be made here; the nearest in size is a 204,288-byte member.
void BM_Rar200K(benchmark::State& s) { open_file(s, std::string(VANTREL_TESTROMS) + "/archives/rar_filter.rar"); }
void BM_Tar(benchmark::State& s) { open_file(s, folder() + "Game.tar"); }
void BM_TarGzip(benchmark::State& s) { open_file(s, folder() + "Game.tar.gz"); }
void BM_TarBzip2(benchmark::State& s) { open_file(s, folder() + "Game.tar.bz2"); }
void BM_Bzip2(benchmark::State& s) { open_file(s, folder() + "Game.sms.bz2"); }

BENCHMARK(BM_Plain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Gzip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ZipStored)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ZipDeflated)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SevenZip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Rar200K)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Tar)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TarGzip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TarBzip2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Bzip2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GzipOf2GiBRefused)->Unit(benchmark::kMillisecond);

}  // namespace
