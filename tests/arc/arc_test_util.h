// Files and walks shared by the archive reader's tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "lib/arc/arc.h"

typedef std::vector<unsigned char> Bytes;

std::string fixture(const std::string& name);
Bytes read_file(const std::string& path);
// Writes into the test output folder and gives the path back.
std::string write_temp(const std::string& name, const Bytes& bytes);
uint32_t le32_at(const Bytes& bytes, size_t offset);
void put_le32(Bytes& bytes, size_t offset, uint32_t value);
void put_le16(Bytes& bytes, size_t offset, uint32_t value);
// Offset of the first occurrence of a 4-byte signature (little-endian).
size_t find_signature(const Bytes& bytes, uint32_t signature, size_t from = 0);

// Bytes behind a Callback_File_Reader that fails every read reaching fail_at.
struct Failing_Source {
  Bytes bytes;
  int fail_at;
};
arc_error failing_read(void* source, void* out, int count, int pos);

// "(none)" for success, so that EXPECT_STREQ prints something readable.
inline const char* shown(arc_error err) { return err ? err : "(none)"; }

struct Entry_Info {
  std::string name;
  uint32_t size;
  uint32_t crc;
  arc_pos_t pos;
};

// Walks from the current entry to the end, reading each entry's information.
arc_error walk(arc_t* arc, std::vector<Entry_Info>* out);
std::vector<std::string> names_of(const std::vector<Entry_Info>& entries);

// An archive opened through the flat interface, closed by the destructor.
class Open_Archive {
 public:
  explicit Open_Archive(const std::string& path) { err = arc_open_path(&arc, path.c_str()); }
  ~Open_Archive() { arc_close(arc); }
  Open_Archive(const Open_Archive&) = delete;
  Open_Archive& operator=(const Open_Archive&) = delete;
  arc_t* arc = nullptr;
  arc_error err = nullptr;
};
