/*
 * Extracts 7z archives through libarchive. Before that, it verifies the fixed 32-byte start header
 * and the header database it points to against their stored CRC-32s. Opening runs this check and
 * then hands over to Libarchive_Extractor's listing. Walking and decoding entries are left wholly
 * to the base class.
 */
#include "lib/arc/Zip7_Extractor.h"

#include <archive.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "lib/arc/arc.h"
#include "lib/bytes/little_endian.h"

namespace {

const unsigned char signature[6] = {'7', 'z', 0xBC, 0xAF, 0x27, 0x1C};
const int start_header_size = 32;

}  // namespace

Zip7_Extractor::Zip7_Extractor() : Libarchive_Extractor(&arc_7z_kind, archive_read_support_format_7zip, false) {}

arc_t* Zip7_Extractor::create() { return new (std::nothrow) Zip7_Extractor; }

arc_error Zip7_Extractor::open_reader() {
  ARC_RETURN_ERR(check_headers());
  return Libarchive_Extractor::open_reader();
}

// The start header and the header database carry CRCs of their own: a damaged
// archive is refused here, before the decoding library sizes anything from it.
arc_error Zip7_Extractor::check_headers() {
  unsigned char start[start_header_size];
  ARC_RETURN_ERR(reader().seek(0));
  // A file shorter than the signature cannot be 7z data.
  if (reader().size() < static_cast<int>(sizeof signature)) return arc_err_file_type;
  ARC_RETURN_ERR(reader().read(start, sizeof signature));
  if (std::memcmp(start, signature, sizeof signature)) return arc_err_file_type;
  // With the signature present, a missing start header means damage rather than another file type.
  if (reader().size() < start_header_size) return arc_err_file_corrupt;
  ARC_RETURN_ERR(reader().read(start + sizeof signature, start_header_size - sizeof signature));
  // The CRC at offset 8 covers bytes 12 to 31: the database's offset, size and CRC.
  if (::crc32(0, start + 12, 20) != get_le32(start + 8)) return arc_err_file_corrupt;
  // The offset counts from the end of the start header.
  const uint64_t next_offset = get_le32(start + 12) | uint64_t(get_le32(start + 16)) << 32;
  const uint64_t next_size = get_le32(start + 20) | uint64_t(get_le32(start + 24)) << 32;
  const uint64_t after_start = static_cast<uint64_t>(reader().size()) - start_header_size;
  // Written so that nothing overflows: for a 1000-byte file, after_start is 968, and offset 900
  // with size 100 is refused because 100 > 68.
  if (next_offset > after_start || next_size > after_start - next_offset) return arc_err_file_corrupt;

  uLong crc = ::crc32(0, nullptr, 0);
  ARC_RETURN_ERR(reader().seek(start_header_size + static_cast<int64_t>(next_offset)));
  unsigned char piece[4096];
  // The database is read in 4 KiB pieces. A size of 0 leaves the CRC at the empty-input value.
  for (uint64_t left = next_size; left > 0;) {
    int n = static_cast<int>(std::min<uint64_t>(left, sizeof piece));
    ARC_RETURN_ERR(reader().read(piece, n));
    crc = ::crc32(crc, piece, n);
    left -= n;
  }
  // Compared with the database's CRC stored at offset 28.
  return crc == get_le32(start + 28) ? nullptr : arc_err_file_corrupt;
}
