#include "tests/arc/rar_builder.h"

#include <zlib.h>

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
