// RAR decoder adapter: walks a RAR 4 archive's headers itself and decodes
// entries through libunarr. The archive's bytes come through a read function
// that is asked for bytes at absolute positions.
#pragma once

#include <cstddef>
#include <cstdint>

typedef int unrar_err_t;
enum {
  unrar_ok = 0,
  unrar_err_memory = 1,
  unrar_err_open = 2,
  unrar_err_not_arc = 3,
  unrar_err_corrupt = 4,
  unrar_err_io = 5,
  unrar_err_arc_eof = 6,  // decoder fault
  unrar_err_encrypted = 7,
  unrar_err_segmented = 8,
  unrar_err_huge = 9,
  unrar_err_old_algo = 10,
  unrar_err_new_algo = 11,
  unrar_next_err = 100,  // the read function failed
};

// Reads up to *count bytes at pos; *count becomes the bytes read (fewer at
// the end of the archive). unrar_ok, or unrar_next_err on failure.
typedef unrar_err_t (*unrar_read_func)(void* user_data, void* out, int* count, int64_t pos);

struct unrar_info_t {
  int64_t pos;
  const char* name;        // UTF-8 where the archive stores Unicode names
  const char16_t* name_w;  // empty when the archive stores none
  uint32_t size;
  uint32_t dos_date;
  uint32_t crc;
  bool is_crc32;
};

struct unrar_t;

unrar_err_t unrar_open(unrar_t** out, unrar_read_func read, void* user_data);
bool unrar_done(const unrar_t* rar);
unrar_err_t unrar_next(unrar_t* rar);
// unrar_ok when the current entry can be extracted.
unrar_err_t unrar_check(const unrar_t* rar);
const unrar_info_t* unrar_info(const unrar_t* rar);
int64_t unrar_tell(const unrar_t* rar);
unrar_err_t unrar_seek(unrar_t* rar, int64_t pos);
unrar_err_t unrar_rewind(unrar_t* rar);
// The whole current entry into a buffer of its size.
unrar_err_t unrar_extract(unrar_t* rar, void* out, size_t size);
// The whole current entry into memory kept until the entry changes.
unrar_err_t unrar_extract_mem(unrar_t* rar, const void** out);
void unrar_close(unrar_t* rar);
unrar_err_t unrar_init();
