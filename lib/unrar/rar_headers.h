// The block headers of a RAR 4 archive, read through the adapter's read
// function: what the decoding library does not tell (split, encryption and
// version flags, CRCs, header positions).
#pragma once

#include <cstdint>
#include <string>

#include "lib/unrar/unrar.h"

struct Rar_File_Header {
  int64_t pos = 0;       // of the block header; the entry's position
  int64_t next_pos = 0;  // of the block after the packed data
  uint64_t pack_size = 0;
  uint64_t unp_size = 0;
  uint32_t flags = 0;
  uint32_t crc = 0;
  uint32_t dos_time = 0;
  unsigned unp_ver = 0;
  unsigned method = 0;
  std::string name;  // UTF-8 for Unicode names; "/" separates folders
  std::u16string wide_name;

  bool is_directory() const { return (flags & 0xE0) == 0xE0; }
  bool is_split() const { return flags & 0x03; }
  bool is_encrypted() const { return flags & 0x04; }
};

struct Rar_Archive_Start {
  int64_t first_block = 0;
  bool headers_encrypted = false;
};

// Checks the signature and the main header.
unrar_err_t read_rar_start(unrar_read_func read, void* user_data, Rar_Archive_Start* out);

// From the block at pos on, finds the next file header (directories
// included); *found is false when the archive ends first.
unrar_err_t find_rar_file(unrar_read_func read, void* user_data, int64_t pos, bool* found, Rar_File_Header* out);
