#include "frontend/files/bzip2_reader.h"

#include <bzlib.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "lib/files/file_limits.h"

namespace {

constexpr int chunk_size = 4096;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

struct ReadHandle {
  BZFILE* handle = nullptr;
  ~ReadHandle() {
    int ignored;
    if (handle) BZ2_bzReadClose(&ignored, handle);
  }
};

}  // namespace

QString read_bzip2(const QByteArray& path, std::vector<std::uint8_t>* out) {
  out->clear();
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.constData(), "rb"));
  if (!file) return QStringLiteral("cannot open the file");
  int result = BZ_OK;
  ReadHandle stream;
  stream.handle = BZ2_bzReadOpen(&result, file.get(), 0, 0, nullptr, 0);
  if (result != BZ_OK) return QStringLiteral("cannot read the file as bzip2 data");

  // Grown as the stream gives bytes, one byte past the limit at most, which
  // shows whether the stream goes on beyond it.
  std::vector<std::uint8_t> work;
  std::size_t filled = 0;
  while (result == BZ_OK) {
    const std::size_t want = std::min<std::size_t>(chunk_size, max_bzip2_output + 1 - filled);
    if (want == 0) return QStringLiteral("the bzip2 data decompress to more than 8 MiB");
    if (work.capacity() < filled + want) {
      work.reserve(std::min<std::size_t>(max_bzip2_output + 1, std::max<std::size_t>(2 * work.capacity(), 65536)));
    }
    work.resize(filled + want);
    const int got = BZ2_bzRead(&result, stream.handle, work.data() + filled, static_cast<int>(want));
    if (result != BZ_OK && result != BZ_STREAM_END) {
      return result == BZ_IO_ERROR ? QStringLiteral("cannot read the file")
                                   : QStringLiteral("the bzip2 data are damaged");
    }
    filled += static_cast<std::size_t>(got);
    work.resize(filled);
  }
  if (filled > max_bzip2_output) return QStringLiteral("the bzip2 data decompress to more than 8 MiB");
  if (filled == 0) return QStringLiteral("the bzip2 data decompress to nothing");
  work.shrink_to_fit();
  *out = std::move(work);
  return QString();
}
