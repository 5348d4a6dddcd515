/*
 * Decompresses a whole bzip2 file into a byte vector in chunks of at most 4096 bytes, into a
 * buffer one byte longer than max_bzip2_output. It returns an empty string on success and a reason
 * otherwise, and `out` stays empty on every failure.
 */
#include "frontend/bzip2_reader.h"

#include <bzlib.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "frontend/file_limits.h"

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
  // Declared after `file`, so the stream is closed before the file it reads from.
  ReadHandle stream;
  stream.handle = BZ2_bzReadOpen(&result, file.get(), 0, 0, nullptr, 0);
  if (result != BZ_OK) return QStringLiteral("cannot read the file as bzip2 data");

  // One byte more than the limit shows whether the stream goes on past it.
  std::vector<std::uint8_t> work(max_bzip2_output + 1);
  std::size_t filled = 0;
  while (result == BZ_OK) {
    const int want = static_cast<int>(std::min<std::size_t>(chunk_size, work.size() - filled));
    // The buffer is full with the stream not yet ended, so there is more output than the limit
    // allows.
    if (want == 0) return QStringLiteral("the bzip2 data decompress to more than 8 MiB");
    const int got = BZ2_bzRead(&result, stream.handle, work.data() + filled, want);
    if (result != BZ_OK && result != BZ_STREAM_END) {
      return result == BZ_IO_ERROR ? QStringLiteral("cannot read the file")
                                   : QStringLiteral("the bzip2 data are damaged");
    }
    filled += static_cast<std::size_t>(got);
  }
  // The stream ended just as its last byte took the spare slot, so it still went one byte past the
  // limit.
  if (filled > max_bzip2_output) return QStringLiteral("the bzip2 data decompress to more than 8 MiB");
  if (filled == 0) return QStringLiteral("the bzip2 data decompress to nothing");
  work.resize(filled);
  work.shrink_to_fit();
  *out = std::move(work);
  return QString();
}
