#include "lib/arc/Gzip_Reader.h"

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
  return nullptr;
}

arc_error Gzip_Reader::read_trailer() {
  size_ = in_->size();
  crc_ = 0;
  if (!inflater_.deflated()) return nullptr;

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
  return count == n ? nullptr : arc_err_file_corrupt;
}
