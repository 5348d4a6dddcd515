#include "lib/arc/Rar5_Checksums.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "lib/arc/Blake2sp.h"

namespace {

const int signature_size = 8;
// The format's own limit on one header's size.
const int64_t max_header_size = 2 * 1024 * 1024;
// A variable-length integer: 7 bits a byte, up to 64 bits.
const int max_vint_size = 10;

enum : uint64_t {
  header_file = 2,
  header_end = 5,
  flag_extra = 0x01,
  flag_data = 0x02,
  file_directory = 0x01,
  file_time = 0x02,
  file_crc = 0x04,
  record_hash = 0x02,
  hash_blake2sp = 0,
};

// A cursor over one header's bytes; reading past its end sets `bad`.
struct Cursor {
  const unsigned char* p;
  const unsigned char* end;
  bool bad = false;

  uint64_t vint() {
    uint64_t value = 0;
    for (int shift = 0; shift < 7 * max_vint_size; shift += 7) {
      if (p >= end) break;
      const unsigned char c = *p++;
      value |= uint64_t(c & 0x7f) << shift;
      if (!(c & 0x80)) return value;
    }
    bad = true;
    return 0;
  }
  uint32_t le32() {
    if (end - p < 4) {
      bad = true;
      p = end;
      return 0;
    }
    const uint32_t v = p[0] | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    p += 4;
    return v;
  }
  const unsigned char* take(uint64_t n) {
    if (uint64_t(end - p) < n) {
      bad = true;
      p = end;
      return nullptr;
    }
    const unsigned char* at = p;
    p += n;
    return at;
  }
};

// The hash record of a file header's extra area, if it has one.
void read_extra(Cursor extra, Rar5_Member_Sum* sum) {
  while (!extra.bad && extra.p < extra.end) {
    const uint64_t size = extra.vint();
    const unsigned char* record = extra.take(size);
    if (!record) return;
    Cursor r{record, record + size};
    if (r.vint() != record_hash || r.vint() != hash_blake2sp) continue;
    if (const unsigned char* digest = r.take(sizeof sum->blake2)) {
      std::memcpy(sum->blake2, digest, sizeof sum->blake2);
      sum->has_blake2 = true;
    }
  }
}

// The file header's fields after the common ones, `extra_size` bytes of
// extra area at its end.
arc_error read_file_header(Cursor c, uint64_t extra_size, Rar5_Member_Sum* sum) {
  if (extra_size > uint64_t(c.end - c.p)) return arc_err_file_corrupt;
  Cursor extra{c.end - extra_size, c.end};
  c.end = extra.p;
  const uint64_t flags = c.vint();
  sum->size = static_cast<int64_t>(c.vint() & INT64_MAX);
  c.vint();  // attributes
  if (flags & file_time) c.le32();
  if (flags & file_crc) {
    sum->crc = c.le32();
    sum->has_crc = true;
  }
  const uint64_t compression = c.vint();
  sum->stored = !(flags & file_directory) && ((compression >> 7) & 7) == 0;
  c.vint();          // host system
  c.take(c.vint());  // the name
  if (c.bad) return arc_err_file_corrupt;
  read_extra(extra, sum);
  return nullptr;
}

}  // namespace

arc_error read_rar5_sums(File_Reader& in, std::vector<Rar5_Member_Sum>* out) {
  out->clear();
  std::vector<unsigned char> header;
  int64_t pos = signature_size;
  while (pos < in.size()) {
    // CRC, then the header's size as a variable-length integer, then that
    // many bytes. The format writes the size in up to 3 bytes, but libarchive
    // reads a longer form of it too, so the walk does.
    unsigned char head[4 + max_vint_size];
    int got = sizeof head;
    ARC_RETURN_ERR(in.seek(pos));
    ARC_RETURN_ERR(in.read_avail(head, &got));
    Cursor size_field{head + 4, head + got};
    const uint64_t size = size_field.vint();
    if (got < 5 || size_field.bad || size == 0 || size > uint64_t(max_header_size)) return arc_err_file_corrupt;
    const int64_t start = pos + (size_field.p - head);
    try {
      header.resize(size);
    } catch (const std::bad_alloc&) {
      return arc_err_memory;
    }
    ARC_RETURN_ERR(in.seek(start));
    ARC_RETURN_ERR(in.read(header.data(), static_cast<int>(size)));
    Cursor c{header.data(), header.data() + size};
    const uint64_t type = c.vint();
    const uint64_t flags = c.vint();
    const uint64_t extra_size = flags & flag_extra ? c.vint() : 0;
    const uint64_t data_size = flags & flag_data ? c.vint() : 0;
    if (c.bad || data_size > uint64_t(INT32_MAX)) return arc_err_file_corrupt;
    if (type == header_end) return nullptr;
    if (type == header_file) {
      Rar5_Member_Sum sum;
      ARC_RETURN_ERR(read_file_header(c, extra_size, &sum));
      try {
        out->push_back(std::move(sum));
      } catch (const std::bad_alloc&) {
        return arc_err_memory;
      }
    }
    pos = start + static_cast<int64_t>(size) + static_cast<int64_t>(data_size);
  }
  return nullptr;
}

arc_error check_rar5_sum(const Rar5_Member_Sum& sum, const unsigned char* data, size_t size) {
  if (sum.has_crc) {
    uLong crc = ::crc32(0, nullptr, 0);
    for (size_t done = 0; done < size;) {
      const uInt n = static_cast<uInt>(std::min<size_t>(size - done, 1u << 30));
      crc = ::crc32(crc, data + done, n);
      done += n;
    }
    if (crc != sum.crc) return arc_err_file_corrupt;
  }
  if (sum.has_blake2) {
    unsigned char digest[sizeof sum.blake2];
    blake2sp(data, size, digest);
    if (std::memcmp(digest, sum.blake2, sizeof digest) != 0) return arc_err_file_corrupt;
  }
  return nullptr;
}
