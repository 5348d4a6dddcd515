// Stored RAR 4 and RAR 5 archives built from the documented block layouts,
// with whatever header flags a test wants to see handled.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/arc/arc_test_util.h"

struct Rar_Member {
  std::string name;
  Bytes data;
  uint32_t flags = 0;  // file header flags (split 0x01/0x02, encrypted 0x04, ...)
  unsigned unp_ver = 20;
  uint32_t high_unp_size = 0;  // with flag 0x100
  bool bad_crc = false;        // a FILE_CRC that does not match the data
  bool bad_header_crc = false;
  uint32_t claimed_size = 0;  // an unpacked size other than the data's, when not 0
};

enum : uint32_t {
  rar_split_before = 0x01,
  rar_split_after = 0x02,
  rar_encrypted = 0x04,
  rar_solid = 0x10,
  rar_directory = 0xE0,
  rar_large = 0x100,
  rar_main_locked_headers = 0x80,
};

Bytes build_rar(const std::vector<Rar_Member>& members, uint32_t main_flags = 0);

// Stored RAR 5 archives, each member with the checksums asked for: CRC-32,
// BLAKE2sp (in the file header's extra area), both or none. A header's size
// is written in as many bytes as asked (a longer form of the number), or the
// fewest.
struct Rar5_Member {
  std::string name;  // bytes, a NUL among them if asked
  Bytes data;
  bool crc = true;
  bool blake2 = false;
  unsigned size_width = 0;
};

Bytes build_rar5(const std::vector<Rar5_Member>& members, unsigned main_size_width = 0);
