#include "lib/arc/Zip_Extractor.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "lib/arc/arc.h"
#include "lib/bytes/little_endian.h"

namespace {

const char err_method[] = " unsupported file feature; compression method";

const int end_entry_size = 22;
const int dir_entry_size = 46;
const int header_size = 30;
const int64_t disk_block_size = 4096;
const int64_t catalog_search_size = 8192;
const long buf_size = 16 * 1024;
const long initial_read = 8192;

const uint32_t end_signature = 0x06054B50;
const uint32_t central_signature = 0x02014B50;
const uint32_t local_signature = 0x04034B50;
const int host_unix = 3;
const uint32_t method_stored = 0;
const uint32_t method_deflate = 8;
const uint32_t max_version_needed = 20;

// Entry names are terminated inside the catalog, and that NUL can land on
// the first byte of the following record: such a record is marked by moving
// its 50 to the (never read) low byte of its version-made-by field.
void mark_record(unsigned char* p) {
  if (p[0] == 0x50) {
    p[0] = 0;
    p[4] = 0x50;
  }
}

bool is_central_record(const unsigned char* p) {
  return (p[0] == 0x50 || (p[0] == 0 && p[4] == 0x50)) && p[1] == 0x4B && p[2] == 1 && p[3] == 2;
}

bool is_skipped(const unsigned char* record, const char* name, int name_length, uint32_t size) {
  // Sizes beyond the signed 32-bit range (ZIP64 puts all ones there) cannot
  // be handed out; such entries are passed over like directories.
  if (size > INT_MAX) return true;
  if (size == 0) {
    if (name_length == 0) return true;
    char last = name[name_length - 1];
    if (last == '/' || last == '\\') return true;
  }
  if (record[5] == host_unix) {
    const char* slash = std::strrchr(name, '/');
    const char* base = slash ? slash + 1 : name;
    if (base[0] == '.' || !std::strcmp(base, "Icon\r")) return true;
  }
  return false;
}

}  // namespace

Zip_Extractor::Zip_Extractor() : arc_t(&arc_zip_kind) {}

Zip_Extractor::~Zip_Extractor() { close(); }

arc_t* Zip_Extractor::create() { return new (std::nothrow) Zip_Extractor; }

arc_error Zip_Extractor::open_path() {
  ARC_RETURN_ERR(open_own_file(true));
  return arc_t::open_path();
}

arc_error Zip_Extractor::open_reader() {
  ARC_RETURN_ERR(read_catalog());
  return rewind_entries();
}

// The central directory and the fixed part of the end record, read with at
// most two reads.
arc_error Zip_Extractor::read_catalog() {
  const int64_t file_size = reader().size();
  if (file_size < end_entry_size) return arc_err_file_type;

  const int64_t file_pos = std::max<int64_t>(0, file_size - catalog_search_size) & ~(disk_block_size - 1);
  ARC_RETURN_ERR(catalog_.resize(file_size - file_pos));
  ARC_RETURN_ERR(reader().seek(file_pos));
  ARC_RETURN_ERR(reader().read(catalog_.begin(), static_cast<int>(catalog_.size())));

  int64_t end_pos = static_cast<int64_t>(catalog_.size()) - end_entry_size;
  while (get_le32(catalog_.begin() + end_pos) != end_signature) {
    if (--end_pos < 0) return arc_err_file_type;
  }

  const int64_t dir_offset = get_le32(catalog_.begin() + end_pos + 16);
  const int64_t dir_size = file_pos + end_pos - dir_offset;
  if (dir_offset > INT_MAX || dir_size < 0) return arc_err_file_corrupt;
  catalog_begin_ = static_cast<int>(dir_offset);
  const size_t catalog_size = static_cast<size_t>(dir_size) + end_entry_size;

  if (dir_offset >= file_pos) {
    std::memmove(catalog_.begin(), catalog_.begin() + (dir_offset - file_pos), catalog_size);
    ARC_RETURN_ERR(catalog_.resize(catalog_size));
  } else {
    ARC_RETURN_ERR(catalog_.resize(catalog_size));
    ARC_RETURN_ERR(reader().seek(dir_offset));
    ARC_RETURN_ERR(reader().read(catalog_.begin(), static_cast<int>(catalog_size)));
  }

  uint32_t first = get_le32(catalog_.begin());
  if (first != central_signature && first != end_signature) return arc_err_file_type;
  mark_record(catalog_.begin());
  return nullptr;
}

arc_error Zip_Extractor::update_info(bool advance_first) {
  const int64_t end_limit = static_cast<int64_t>(catalog_.size()) - end_entry_size;
  while (true) {
    unsigned char* record = catalog_.begin() + catalog_pos_;
    if (!is_central_record(record)) return nullptr;  // the walk is at its end

    if (catalog_pos_ + dir_entry_size > end_limit) return arc_err_file_corrupt;
    const int name_length = static_cast<int>(get_le16(record + 28));
    const int64_t next_offset =
        catalog_pos_ + dir_entry_size + name_length + get_le16(record + 30) + get_le16(record + 32);
    if (next_offset > end_limit) return arc_err_file_corrupt;
    mark_record(catalog_.begin() + next_offset);

    if (!advance_first) {
      char* name = reinterpret_cast<char*>(record + dir_entry_size);
      name[name_length] = 0;
      const uint32_t size = get_le32(record + 24);
      if (!is_skipped(record, name, name_length, size)) {
        set_name(name);
        set_info(static_cast<int>(size), get_le32(record + 12), get_le32(record + 16));
        return nullptr;
      }
    }
    advance_first = false;
    catalog_pos_ = static_cast<int>(next_offset);
  }
}

arc_error Zip_Extractor::next_entry() { return update_info(true); }

arc_error Zip_Extractor::rewind_entries() { return seek_entry(0); }

arc_pos_t Zip_Extractor::tell_entry() const { return catalog_pos_; }

arc_error Zip_Extractor::seek_entry(arc_pos_t pos) {
  ARC_REQUIRE(0 <= pos && pos <= static_cast<arc_pos_t>(catalog_.size()) - end_entry_size);
  catalog_pos_ = static_cast<int>(pos);
  return update_info(false);
}

void Zip_Extractor::close_archive() { catalog_.clear(); }

void Zip_Extractor::clear_entry() { inflater_.end(); }

// The method must be one we decode, and the sizes must fit the data before
// the directory, before anything is allocated from them.
arc_error Zip_Extractor::check_entry() {
  const unsigned char* record = current_record();
  const uint32_t method = get_le16(record + 10);
  if ((method != method_stored && method != method_deflate) || get_le16(record + 6) > max_version_needed) {
    return err_method;
  }
  const int64_t compressed = get_le32(record + 20);
  const int64_t limit = method == method_deflate ? max_inflated_size(compressed) : compressed;
  if (compressed > catalog_begin_ || get_le32(record + 24) > limit) return arc_err_file_corrupt;
  return nullptr;
}

arc_error Zip_Extractor::entry_data(const void** out) {
  ARC_RETURN_ERR(check_entry());
  return arc_t::entry_data(out);
}

arc_error Zip_Extractor::read_compressed(void* self_ptr, void* out, int* count) {
  Zip_Extractor& self = *static_cast<Zip_Extractor*>(self_ptr);
  if (self.raw_remain_ <= 0) {
    *count = 0;
    return nullptr;
  }
  *count = static_cast<int>(std::min<int64_t>(*count, self.raw_remain_));
  ARC_RETURN_ERR(self.reader().read_avail(out, count));
  self.raw_remain_ -= *count;
  return nullptr;
}

arc_error Zip_Extractor::begin_inflater(int64_t file_pos, long size, long first_read) {
  raw_remain_ = reader().size() - file_pos;
  ARC_RETURN_ERR(reader().seek(file_pos));
  return inflater_.begin(read_compressed, this, size, first_read);
}

arc_error Zip_Extractor::prepare(bool whole) {
  ARC_RETURN_ERR(check_entry());
  const unsigned char* record = current_record();
  deflated_ = get_le16(record + 10) == method_deflate;
  const int64_t compressed = get_le32(record + 20);
  const int64_t local_offset = get_le32(record + 42);
  if (local_offset + header_size > catalog_begin_) return arc_err_file_corrupt;

  // Reads stay aligned to disk blocks; a whole deflated entry comes in with
  // its local header in one read, sized for the data the file can hold.
  const int64_t misalign = local_offset % disk_block_size;
  int64_t file_pos = local_offset - misalign;
  long size = buf_size;
  long first_read = initial_read;
  if (deflated_ && whole) {
    int64_t wanted = (compressed + 12287) & ~(disk_block_size - 1);
    wanted = std::min<int64_t>(wanted, reader().size() - file_pos);
    size = first_read = static_cast<long>(wanted);
  }
  ARC_RETURN_ERR(begin_inflater(file_pos, size, first_read));

  const unsigned char* local = inflater_.data() + misalign;
  if (misalign + 29 >= inflater_.filled() || get_le32(local) != local_signature) {
    return arc_err_file_corrupt;
  }
  correct_crc_ = get_le32(local + 14);
  if (!correct_crc_) correct_crc_ = get_le32(record + 16);  // written with a data descriptor
  crc_ = 0;

  const int64_t data_offset = local_offset + header_size + get_le16(local + 26) + get_le16(local + 28);
  if (data_offset + compressed > catalog_begin_) return arc_err_file_corrupt;
  int64_t buffered_offset = misalign + (data_offset - local_offset);
  if (buffered_offset > inflater_.filled()) {
    file_pos = data_offset & ~(disk_block_size - 1);
    ARC_RETURN_ERR(begin_inflater(file_pos, buf_size, disk_block_size));
    buffered_offset = data_offset - file_pos;
  }
  // No more than the compressed data is read from the file, nor taken from
  // what the buffer holds beyond it: a deflate stream that runs past its
  // stated size ends short, and is damaged.
  raw_remain_ = compressed + buffered_offset - inflater_.filled();
  ARC_RETURN_ERR(inflater_.set_mode(deflated_ ? Zlib_Inflater::mode_raw_deflate : Zlib_Inflater::mode_copy,
                                    static_cast<int>(buffered_offset)));
  inflater_.limit_buffered(compressed);
  return nullptr;
}

arc_error Zip_Extractor::extract_bytes(void* out, int n) {
  if (tell() == 0) ARC_RETURN_ERR(prepare(n == remain()));
  long count = n;
  ARC_RETURN_ERR(inflater_.read(out, &count));
  if (count < n) return arc_err_file_corrupt;
  crc_ = ::crc32(crc_, static_cast<const Bytef*>(out), static_cast<uInt>(n));
  if (n != remain()) return nullptr;
  if (crc_ != correct_crc_) return arc_err_file_corrupt;
  // Sizes and CRC can be patched to a first part of the member: the deflate
  // stream must end with the stated size. (A stored member may state more
  // compressed bytes than its size.)
  return deflated_ ? inflater_.expect_end() : nullptr;
}
