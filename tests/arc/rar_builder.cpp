#include "tests/arc/rar_builder.h"

#include <zlib.h>

#include "lib/arc/Blake2sp.h"

namespace {

void put16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<unsigned char>(v));
  b.push_back(static_cast<unsigned char>(v >> 8));
}

void put32(Bytes& b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

// A block: its header CRC over everything after the CRC field itself.
void add_block(Bytes& out, unsigned type, uint32_t flags, const Bytes& fields, bool bad_crc = false) {
  Bytes header;
  header.push_back(static_cast<unsigned char>(type));
  put16(header, flags);
  put16(header, static_cast<uint32_t>(fields.size() + 7));
  header.insert(header.end(), fields.begin(), fields.end());
  uint32_t crc = crc32(0, header.data(), static_cast<uInt>(header.size())) & 0xFFFF;
  put16(out, bad_crc ? crc ^ 1 : crc);
  out.insert(out.end(), header.begin(), header.end());
}

// RAR 5's variable-length integers: 7 bits a byte, low first; in at least
// `width` bytes, a longer form of the same number.
void put_vint(Bytes& b, uint64_t v, unsigned width = 0) {
  for (unsigned n = 1;; ++n) {
    const bool more = v > 0x7F || n < width;
    b.push_back(static_cast<unsigned char>((v & 0x7F) | (more ? 0x80 : 0)));
    v >>= 7;
    if (!more) return;
  }
}

// A RAR 5 block: CRC-32 of the size field (in `size_width` bytes, or the
// fewest) and the header it measures.
void add_block5(Bytes& out, const Bytes& header, unsigned size_width = 0) {
  Bytes sized;
  put_vint(sized, header.size(), size_width);
  sized.insert(sized.end(), header.begin(), header.end());
  put32(out, crc32(0, sized.data(), static_cast<uInt>(sized.size())));
  out.insert(out.end(), sized.begin(), sized.end());
}

}  // namespace

Bytes build_rar(const std::vector<Rar_Member>& members, uint32_t main_flags) {
  Bytes out = {'R', 'a', 'r', '!', 0x1A, 0x07, 0x00};
  Bytes main;
  put16(main, 0);
  put32(main, 0);
  add_block(out, 0x73, main_flags, main);

  for (const Rar_Member& m : members) {
    Bytes fields;
    const uint32_t size = static_cast<uint32_t>(m.data.size());
    put32(fields, size);  // packed: stored data
    put32(fields, m.claimed_size ? m.claimed_size : size);
    fields.push_back(3);  // made on Unix
    uint32_t crc = crc32(0, m.data.data(), size);
    put32(fields, m.bad_crc ? ~crc : crc);
    put32(fields, 40u << 25 | 1 << 21 | 2 << 16 | 3 << 11 | 4 << 5 | 3);
    fields.push_back(static_cast<unsigned char>(m.unp_ver));
    fields.push_back(0x30);  // stored
    put16(fields, static_cast<uint32_t>(m.name.size()));
    put32(fields, (m.flags & rar_directory) == rar_directory ? 0x41ED : 0x81A4);
    if (m.flags & rar_large) {
      put32(fields, 0);
      put32(fields, m.high_unp_size);
    }
    fields.insert(fields.end(), m.name.begin(), m.name.end());
    add_block(out, 0x74, m.flags | 0x8000, fields, m.bad_header_crc);
    out.insert(out.end(), m.data.begin(), m.data.end());
  }
  add_block(out, 0x7B, 0x4000, {});
  return out;
}

Bytes build_rar5(const std::vector<Rar5_Member>& members, unsigned main_size_width) {
  Bytes out = {'R', 'a', 'r', '!', 0x1A, 0x07, 0x01, 0x00};
  add_block5(out, {1, 0, 0}, main_size_width);  // main header: no flags, no archive flags
  for (const Rar5_Member& m : members) {
    Bytes extra;
    if (m.blake2) {
      Bytes record = {2, 0};  // file hash, BLAKE2sp
      unsigned char digest[32];
      blake2sp(m.data.data(), m.data.size(), digest);
      record.insert(record.end(), digest, digest + sizeof digest);
      put_vint(extra, record.size());
      extra.insert(extra.end(), record.begin(), record.end());
    }
    Bytes header;
    put_vint(header, 2);                      // file header
    put_vint(header, extra.empty() ? 2 : 3);  // data area, extra area
    if (!extra.empty()) put_vint(header, extra.size());
    put_vint(header, m.data.size());
    put_vint(header, m.crc ? 0x04 : 0);  // file flags: CRC-32 present
    put_vint(header, m.data.size());     // unpacked
    put_vint(header, 0x1A4);             // attributes
    if (m.crc) put32(header, crc32(0, m.data.data(), static_cast<uInt>(m.data.size())));
    put_vint(header, 0);  // compression: version 0, stored
    put_vint(header, 1);  // made on Unix
    put_vint(header, m.name.size());
    header.insert(header.end(), m.name.begin(), m.name.end());
    header.insert(header.end(), extra.begin(), extra.end());
    add_block5(out, header, m.size_width);
    out.insert(out.end(), m.data.begin(), m.data.end());
  }
  add_block5(out, {5, 0, 0});  // end of archive
  return out;
}
