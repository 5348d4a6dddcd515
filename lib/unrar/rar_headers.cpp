/*
 * Walks the block headers of a RAR 4 archive through the caller's read function, reading each
 * block at an absolute position. read_rar_start checks the signature at offset 0 and reads the
 * main header after it, giving the position where listing starts. find_rar_file then steps from
 * block to block by each block's next_pos until it meets a file header, an end block or the
 * archive's end. read_block checks each header's CRC and works out where the next block begins,
 * and parse_file turns a file block into a Rar_File_Header whose names use '/' separators.
 */
#include "lib/unrar/rar_headers.h"

#include <zlib.h>

#include <cstring>
#include <memory>

#include "lib/bytes/little_endian.h"
#include "lib/unrar/rar_names.h"

namespace {

// These are the signature prefixes compared in read_rar_start; only the 7-byte one leads on to
// block parsing, and the others turn into their own errors.
const unsigned char rar4_signature[7] = {'R', 'a', 'r', '!', 0x1A, 0x07, 0x00};
const unsigned char rar5_signature[8] = {'R', 'a', 'r', '!', 0x1A, 0x07, 0x01, 0x00};
const unsigned char rar14_signature[4] = {'R', 'E', '~', '^'};

// Every block begins with a 2-byte CRC, a 1-byte type, 2 bytes of flags and a 2-byte header size,
// read at offsets 0, 2, 3 and 5.
const int base_header_size = 7;
const int file_header_fixed = 32;  // up to the name
const unsigned type_main = 0x73;
const unsigned type_file = 0x74;
const unsigned type_end = 0x7B;
const unsigned flag_long_block = 0x8000;
const unsigned flag_main_password = 0x0080;
const unsigned flag_large = 0x0100;
const unsigned flag_unicode = 0x0200;
// Enough blocks to pass over for any real archive; bounds hostile ones.
const int max_blocks_between_files = 1 << 16;

// Exactly count bytes at pos, or unrar_err_corrupt when the archive ends.
unrar_err_t read_exact(unrar_read_func read, void* user, int64_t pos, void* out, int count, int* got = nullptr) {
  int n = count;
  unrar_err_t err = read(user, out, &n, pos);
  if (err) return err;
  if (got) *got = n;
  // When got is given, a short read counts as success and the caller judges the count; without it,
  // anything short of count is corrupt.
  return n == count || got ? unrar_ok : unrar_err_corrupt;
}

struct Block {
  unsigned type = 0;
  unsigned flags = 0;
  unsigned size = 0;
  int64_t next_pos = 0;
  // This is big enough for any 16-bit header size, so the second read in read_block always fits; a
  // Block is about 64 KiB, so callers put it on the heap.
  unsigned char header[65536];
};

// unrar_ok with *end set when the archive ends cleanly before a block.
unrar_err_t read_block(unrar_read_func read, void* user, int64_t pos, Block* block, bool* end) {
  *end = false;
  int got = 0;
  unrar_err_t err = read_exact(read, user, pos, block->header, base_header_size, &got);
  if (err) return err;
  // Zero bytes at a block start is the only clean end; a partial base header is corrupt.
  if (got == 0) {
    *end = true;
    return unrar_ok;
  }
  if (got < base_header_size) return unrar_err_corrupt;
  block->type = block->header[2];
  block->flags = get_le16(block->header + 3);
  block->size = get_le16(block->header + 5);
  // A size below the base header would make the count for the second read negative.
  if (block->size < base_header_size) return unrar_err_corrupt;
  err = read_exact(read, user, pos + base_header_size, block->header + base_header_size,
                   static_cast<int>(block->size) - base_header_size);
  if (err) return err;
  // The header CRC is the low 16 bits of the CRC-32 over bytes 2 to size-1, that is, everything
  // after the CRC field itself.
  uint32_t crc = crc32(0, block->header + 2, block->size - 2) & 0xFFFF;
  if (crc != get_le16(block->header)) return unrar_err_corrupt;

  uint64_t data_size = 0;
  // Only blocks with the long-block flag have a data area; its size is at offset 7, and large file
  // blocks add the high 32 bits at offset 32. For example, a block at 20 with header size 40 and
  // 1000 data bytes gives next_pos 1060.
  if (block->flags & flag_long_block) {
    if (block->size < base_header_size + 4) return unrar_err_corrupt;
    data_size = get_le32(block->header + 7);
    if (block->type == type_file && (block->flags & flag_large)) {
      if (block->size < file_header_fixed + 8) return unrar_err_corrupt;
      data_size |= static_cast<uint64_t>(get_le32(block->header + file_header_fixed)) << 32;
    }
  }
  // Capping data_size at 2^62 keeps pos + size + data_size within int64_t.
  if (data_size > (uint64_t(1) << 62)) return unrar_err_corrupt;
  block->next_pos = pos + block->size + static_cast<int64_t>(data_size);
  return unrar_ok;
}

unrar_err_t parse_file(const Block& block, int64_t pos, Rar_File_Header* out) {
  const unsigned char* h = block.header;
  if (block.size < file_header_fixed) return unrar_err_corrupt;
  Rar_File_Header file;
  file.pos = pos;
  file.next_pos = block.next_pos;
  file.flags = block.flags;
  file.pack_size = get_le32(h + 7);
  file.unp_size = get_le32(h + 11);
  file.crc = get_le32(h + 16);
  file.dos_time = get_le32(h + 20);
  file.unp_ver = h[24];
  file.method = h[25];
  const unsigned name_size = get_le16(h + 26);
  unsigned name_pos = file_header_fixed;
  if (block.flags & flag_large) {
    file.pack_size |= static_cast<uint64_t>(get_le32(h + 32)) << 32;
    file.unp_size |= static_cast<uint64_t>(get_le32(h + 36)) << 32;
    name_pos += 8;
  }
  // A 10-byte name at offset 32 needs a header size of at least 42; with the large flag the name
  // starts at 40 and needs 50.
  if (name_pos + name_size > block.size) return unrar_err_corrupt;

  const char* raw = reinterpret_cast<const char*>(h + name_pos);
  // The 8-bit name ends at the first zero byte; the encoded 16-bit form follows that zero, hence
  // the +1 and the size minus one.
  size_t name8_size = strnlen(raw, name_size);
  std::string name8(raw, name8_size);
  if ((block.flags & flag_unicode) && name8_size < name_size) {
    file.wide_name = decode_rar_wide_name(name8, h + name_pos + name8_size + 1, name_size - name8_size - 1);
  } else if (block.flags & flag_unicode) {
    // Without the encoded part the 8-bit name is UTF-8 itself.
    file.name = name8;
  }
  // Backslashes become slashes both in the 16-bit name kept for callers and in the UTF-8 name
  // built from it.
  if (!file.wide_name.empty()) {
    for (char16_t& c : file.wide_name) {
      if (c == u'\\') c = u'/';
    }
    file.name = utf16_to_utf8(file.wide_name);
  } else {
    file.name = name8;
  }
  for (char& c : file.name) {
    if (c == '\\') c = '/';
  }
  *out = std::move(file);
  return unrar_ok;
}

}  // namespace

unrar_err_t read_rar_start(unrar_read_func read, void* user, Rar_Archive_Start* out) {
  unsigned char sig[8] = {};
  int got = 0;
  unrar_err_t err = read_exact(read, user, 0, sig, sizeof sig, &got);
  if (err) return err;
  // RAR 5 and RAR 1.4 archives are recognised only so they can be refused with their own errors.
  if (got >= 8 && !std::memcmp(sig, rar5_signature, 8)) return unrar_err_not_arc;
  if (got >= 4 && !std::memcmp(sig, rar14_signature, 4)) return unrar_err_old_algo;
  if (got < 7 || std::memcmp(sig, rar4_signature, 7)) return unrar_err_not_arc;

  auto block = std::make_unique<Block>();
  bool end = false;
  // The main header, when there is one, directly follows the signature; if the first block is
  // anything else, listing starts at that block.
  err = read_block(read, user, sizeof rar4_signature, block.get(), &end);
  if (err) return err;
  out->first_block = sizeof rar4_signature;
  out->headers_encrypted = false;
  if (!end && block->type == type_main) {
    out->headers_encrypted = block->flags & flag_main_password;
    out->first_block = block->next_pos;
  }
  return unrar_ok;
}

unrar_err_t find_rar_file(unrar_read_func read, void* user, int64_t pos, bool* found, Rar_File_Header* out) {
  *found = false;
  auto block = std::make_unique<Block>();
  // Non-file blocks are skipped by their next_pos; the count bounds the walk, and running out of
  // it is reported as corruption.
  for (int n = 0; n < max_blocks_between_files; ++n) {
    bool end = false;
    unrar_err_t err = read_block(read, user, pos, block.get(), &end);
    if (err) return err;
    // An end block or a clean end leaves *found false and returns unrar_ok; a file block returns
    // whatever parse_file returns.
    if (end || block->type == type_end) return unrar_ok;
    if (block->type == type_file) {
      err = parse_file(*block, pos, out);
      if (!err) *found = true;
      return err;
    }
    pos = block->next_pos;
  }
  return unrar_err_corrupt;
}
