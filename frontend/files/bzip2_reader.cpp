#include "frontend/files/bzip2_reader.h"

#include <bzlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "lib/files/file_limits.h"

namespace {

constexpr int chunk_size = 4096;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

struct ReadHandle {
  BZFILE* handle = nullptr;
  ~ReadHandle() { close(); }
  void close() {
    int ignored;
    if (handle) BZ2_bzReadClose(&ignored, handle);
    handle = nullptr;
  }
};

// Whether the file has no byte left to read.
bool at_end(std::FILE* file) {
  const int next = std::fgetc(file);
  if (next == EOF) return true;
  std::ungetc(next, file);
  return false;
}

}  // namespace

// Parallel compressors (pbzip2, lbzip2) and `cat` write one stream after
// another: they are read as bzip2 -d reads them, one whole, then the next
// from the bytes the last one left over. Bytes after a stream that do not
// begin as one are trailing garbage, which bzip2 -d ignores as well.
QString read_bzip2(const QByteArray& path, std::vector<std::uint8_t>* out) {
  out->clear();
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.constData(), "rb"));
  if (!file) return QStringLiteral("cannot open the file");

  // Grown as the streams give bytes, one byte past the limit at most, which
  // shows whether they go on beyond it.
  std::vector<std::uint8_t> work;
  std::size_t filled = 0;
  char unused[BZ_MAX_UNUSED];
  int unused_count = 0;
  for (int streams = 0;; ++streams) {
    int result = BZ_OK;
    ReadHandle stream;
    stream.handle = BZ2_bzReadOpen(&result, file.get(), 0, 0, unused, unused_count);
    if (result != BZ_OK) return QStringLiteral("cannot read the file as bzip2 data");
    while (result == BZ_OK) {
      const std::size_t want = std::min<std::size_t>(chunk_size, max_bzip2_output + 1 - filled);
      if (want == 0) return QStringLiteral("the bzip2 data decompress to more than 8 MiB");
      if (work.capacity() < filled + want) {
        work.reserve(std::min<std::size_t>(max_bzip2_output + 1, std::max<std::size_t>(2 * work.capacity(), 65536)));
      }
      work.resize(filled + want);
      const int got = BZ2_bzRead(&result, stream.handle, work.data() + filled, static_cast<int>(want));
      if (result == BZ_DATA_ERROR_MAGIC && streams > 0) break;  // trailing garbage
      if (result != BZ_OK && result != BZ_STREAM_END) {
        return result == BZ_IO_ERROR ? QStringLiteral("cannot read the file")
                                     : QStringLiteral("the bzip2 data are damaged");
      }
      filled += static_cast<std::size_t>(got);
      work.resize(filled);
    }
    if (result != BZ_STREAM_END) break;
    void* left = nullptr;
    BZ2_bzReadGetUnused(&result, stream.handle, &left, &unused_count);
    if (result != BZ_OK) return QStringLiteral("cannot read the file as bzip2 data");
    std::memcpy(unused, left, static_cast<std::size_t>(unused_count));
    if (unused_count == 0 && at_end(file.get())) break;
    if (std::ferror(file.get())) return QStringLiteral("cannot read the file");
  }
  work.resize(filled);
  if (filled > max_bzip2_output) return QStringLiteral("the bzip2 data decompress to more than 8 MiB");
  if (filled == 0) return QStringLiteral("the bzip2 data decompress to nothing");
  work.shrink_to_fit();
  *out = std::move(work);
  return QString();
}
