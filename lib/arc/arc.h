// The archive reader's flat interface: open a file that may be an archive,
// walk its entries and take one entry's contents into memory. Texts are 8-bit;
// the reader keeps every text it hands out.
#pragma once

#include <cstdint>

#include "lib/arc/Archive_Extractor.h"
#include "lib/arc/arc_error.h"

struct arc_kind {
  const char* extension;  // lower case with its "."; empty for the plain-file kind
  arc_t* (*create)();     // null when memory runs out
  const char* name;
  arc_error (*init)();  // once per process; may be null
};

extern const arc_kind arc_7z_kind;
extern const arc_kind arc_gz_kind;
extern const arc_kind arc_rar_kind;
extern const arc_kind arc_zip_kind;
extern const arc_kind arc_bin_kind;

// Opening
arc_error arc_open_path(arc_t** out, const char* path);
arc_error arc_detect_file(const arc_kind** out, const char* path);
arc_error arc_open_as(arc_t** out, const char* path, const arc_kind* kind);
void arc_close(arc_t* arc);

// The walk
bool arc_at_end(const arc_t* arc);
arc_error arc_next_entry(arc_t* arc);
arc_error arc_rewind(arc_t* arc);
arc_pos_t arc_entry_pos(const arc_t* arc);
arc_error arc_seek_entry(arc_t* arc, arc_pos_t pos);

// The current entry
// Entries above `limit` bytes are of no use to the caller: a gzip file is
// measured only up to one byte past it (see arc_t::limit_entry_size).
void arc_limit_entry_size(arc_t* arc, uint32_t limit);
arc_error arc_stat_entry(arc_t* arc);
const char* arc_entry_name(const arc_t* arc);
const char16_t* arc_entry_wide_name(const arc_t* arc);
uint32_t arc_entry_size(const arc_t* arc);
uint32_t arc_entry_date(const arc_t* arc);
uint32_t arc_entry_crc(const arc_t* arc);
arc_error arc_entry_data(arc_t* arc, const void** out);
arc_error arc_read(arc_t* arc, void* out, long count);
long arc_entry_tell(const arc_t* arc);

// Kinds and names
const arc_kind* arc_kind_of(const arc_t* arc);
const arc_kind* const* arc_kind_list();
const char* arc_kind_extension(const arc_kind* kind);
const char* arc_kind_name(const arc_kind* kind);
bool arc_has_extension(const char* name, const char* extension);
const arc_kind* arc_type_for_name(const char* name);
// Reads the first four bytes.
const char* arc_header_extension(const void* header);
arc_error arc_init_kinds();
