// The checksums a RAR 5 archive's file headers hold for their members' data.
// libarchive checks them only for members it decompresses; a member stored
// without compression comes out unchecked, so its reader checks it here.
#pragma once

#include <cstdint>
#include <vector>

#include "lib/arc/Data_Reader.h"

struct Rar5_Member_Sum {
  int64_t size = 0;  // unpacked
  bool stored = false;
  bool has_crc = false;
  uint32_t crc = 0;
  bool has_blake2 = false;
  unsigned char blake2[32] = {};
};

// One record for each file header, in the archive's order (service headers
// and the end are not members). An error when the headers cannot be walked;
// `out` then holds the members read so far.
arc_error read_rar5_sums(File_Reader& in, std::vector<Rar5_Member_Sum>* out);

// Null when the data match every checksum the member has, else " corrupt
// file".
arc_error check_rar5_sum(const Rar5_Member_Sum& sum, const unsigned char* data, size_t size);
