#include "lib/arc/Gzip_Reader.h"

#include <zlib.h>

#include <climits>

namespace {

const char err_gzip_huge[] = " unsupported file feature; gzip larger than 2GB";
const long measure_chunk = 16 * 1024;

}  // namespace

arc_error inflater_read_avail(void* file_reader, void* out, int* count) {
  return static_cast<File_Reader*>(file_reader)->read_avail(out, count);
}

Gzip_Reader::~Gzip_Reader() { close(); }

void Gzip_Reader::close() {
  in_ = nullptr;
  inflater_.end();
}

arc_error Gzip_Reader::open(File_Reader* in, int limit) {
  close();
  in_ = in;
  arc_error err = start();
  gzip_ = inflater_.deflated();
  past_limit_ = false;
  if (!err && gzip_) err = measure(limit);
  if (!err && gzip_ && !past_limit_) err = start();
  if (err) {
    close();
    return err;
  }
  if (!gzip_) {
    size_ = in_->size();
    crc_ = 0;
  }
  set_remain(size_);
  return nullptr;
}

arc_error Gzip_Reader::start() {
  ARC_RETURN_ERR(in_->seek(0));
  ARC_RETURN_ERR(inflater_.begin(inflater_read_avail, in_));
  return inflater_.set_mode(Zlib_Inflater::mode_auto);
}

// Each trailer holds the length of its own member only, so the length of all
// members together is learnt by inflating them. zlib checks every member's
// CRC and length on the way: damage shows here already. A few megabytes of
// file can inflate to gigabytes: nothing past the caller's limit is needed.
arc_error Gzip_Reader::measure(int limit) {
  unsigned char chunk[measure_chunk];
  int64_t total = 0;
  uint32_t crc = ::crc32(0, nullptr, 0);
  while (true) {
    long count = measure_chunk;
    ARC_RETURN_ERR(inflater_.read(chunk, &count));
    if (count == 0) break;
    total += count;
    if (total > limit) {
      if (limit == INT_MAX) return err_gzip_huge;
      past_limit_ = true;
      size_ = limit + 1;
      crc_ = 0;
      return nullptr;
    }
    crc = ::crc32(crc, chunk, static_cast<uInt>(count));
  }
  size_ = static_cast<int>(total);
  crc_ = crc;
  return nullptr;
}

arc_error Gzip_Reader::read_raw(void* out, int n) {
  ARC_REQUIRE(in_);
  if (past_limit_) return arc_err_limitation;
  long count = n;
  ARC_RETURN_ERR(inflater_.read(out, &count));
  if (count != n) return arc_err_file_corrupt;
  // The file may have changed since it was measured.
  return gzip_ && n == remain() ? inflater_.expect_end() : nullptr;
}
