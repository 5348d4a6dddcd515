/*
 * Helpers for the archive tests: fixture paths and temporary files, little-endian access to byte
 * buffers, an entry walk, and a read callback that fails past a set offset.
 */
#include "tests/arc/arc_test_util.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "lib/bytes/little_endian.h"

std::string fixture(const std::string& name) { return std::string(ARC_FIXTURES) + "/" + name; }

Bytes read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string write_temp(const std::string& name, const Bytes& bytes) {
  std::string dir = std::string(VANTREL_TEST_OUTPUT);
  // mkdir's result is not checked, since a folder that already exists is the usual case on later
  // runs.
  mkdir(dir.c_str(), 0755);
  dir += "/arc";
  mkdir(dir.c_str(), 0755);
  std::string path = dir + "/" + name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

uint32_t le32_at(const Bytes& b, size_t o) {
  b.at(o + 3);  // throws unless the whole word lies inside
  return get_le32(b.data() + o);
}

void put_le32(Bytes& b, size_t o, uint32_t v) {
  // Low byte first: 0x12345678 at offset o becomes 78 56 34 12.
  for (int i = 0; i < 4; ++i) b.at(o + i) = static_cast<unsigned char>(v >> (8 * i));
}

void put_le16(Bytes& b, size_t o, uint32_t v) {
  for (int i = 0; i < 2; ++i) b.at(o + i) = static_cast<unsigned char>(v >> (8 * i));
}

size_t find_signature(const Bytes& b, uint32_t signature, size_t from) {
  for (size_t i = from; i + 4 <= b.size(); ++i) {
    if (le32_at(b, i) == signature) return i;
  }
  // Not finding the signature is a non-fatal test failure, and the returned 0 lets the caller go
  // on.
  ADD_FAILURE() << "signature not found";
  return 0;
}

arc_error walk(arc_t* arc, std::vector<Entry_Info>* out) {
  while (!arc_at_end(arc)) {
    ARC_RETURN_ERR(arc_stat_entry(arc));
    // Entry information is read only after arc_stat_entry succeeds; an error from stat or next
    // ends the walk and keeps the entries read so far in out.
    out->push_back({arc_entry_name(arc), arc_entry_size(arc), arc_entry_crc(arc), arc_entry_pos(arc)});
    ARC_RETURN_ERR(arc_next_entry(arc));
  }
  return nullptr;
}

std::vector<std::string> names_of(const std::vector<Entry_Info>& entries) {
  std::vector<std::string> names;
  for (const Entry_Info& e : entries) names.push_back(e.name);
  return names;
}

arc_error failing_read(void* source, void* out, int count, int pos) {
  Failing_Source& s = *static_cast<Failing_Source*>(source);
  // Fails when the read would end past fail_at: with fail_at 100, pos 90 and count 10 succeed,
  // while pos 90 and count 11 fail.
  if (pos + count > s.fail_at) return arc_err_file_io;
  std::memcpy(out, s.bytes.data() + pos, count);
  return nullptr;
}
