#include "lib/arc/Gzip_Reader.h"

#include <zlib.h>

#include "lib/bytes/little_endian.h"

namespace {

const char err_gzip_huge[] = " unsupported file feature; gzip larger than 2GB";
const int trailer_size = 8;

}  // namespace

arc_error inflater_read_avail(void* file_reader, void* out, int* count) {
  return static_cast<File_Reader*>(file_reader)->read_avail(out, count);
}

Gzip_Reader::~Gzip_Reader() { close(); }

void Gzip_Reader::close() {
  in_ = nullptr;
  inflater_.end();
}

arc_error Gzip_Reader::open(File_Reader* in) {
  close();
  in_ = in;
  arc_error err = in->seek(0);
  if (!err) err = inflater_.begin(inflater_read_avail, in);
  if (!err) err = inflater_.set_mode(Zlib_Inflater::mode_auto);
  if (!err) err = read_trailer();
  if (err) {
    close();
    return err;
  }
  set_remain(size_);
  data_crc_ = ::crc32(0, nullptr, 0);
  return nullptr;
}

arc_error Gzip_Reader::read_trailer() {
  size_ = in_->size();
  crc_ = 0;
  gzip_ = inflater_.deflated();
  if (!gzip_) return nullptr;

  unsigned char trailer[trailer_size];
  int pos = in_->tell();
  ARC_RETURN_ERR(in_->seek(in_->size() - trailer_size));
  ARC_RETURN_ERR(in_->read(trailer, trailer_size));
  ARC_RETURN_ERR(in_->seek(pos));
  crc_ = get_le32(trailer);
  if (trailer[7] & 0x80) return err_gzip_huge;
  uint32_t length = get_le32(trailer + 4);
  // The length is what a whole-entry read allocates: it must fit the data.
  if (length > max_inflated_size(in_->size())) return arc_err_file_corrupt;
  size_ = static_cast<int>(length);
  return nullptr;
}

arc_error Gzip_Reader::read_raw(void* out, int n) {
  ARC_REQUIRE(in_);
  long count = n;
  ARC_RETURN_ERR(inflater_.read(out, &count));
  if (count != n) return arc_err_file_corrupt;
  if (!gzip_) return nullptr;
  data_crc_ = ::crc32(data_crc_, static_cast<const Bytef*>(out), static_cast<uInt>(n));
  return n == remain() ? check_end() : nullptr;
}

// A trailer whose length is short of the data would end the entry early:
// nothing may follow, and zlib's own end-of-stream check of the member's CRC
// and length must have run (it runs when the inflater reaches the end).
arc_error Gzip_Reader::check_end() {
  unsigned char extra;
  long count = 1;
  ARC_RETURN_ERR(inflater_.read(&extra, &count));
  if (count != 0 || inflater_.deflated()) return arc_err_file_corrupt;
  return data_crc_ == crc_ ? nullptr : arc_err_file_corrupt;
}
