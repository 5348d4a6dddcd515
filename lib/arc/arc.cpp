/*
 * Ties the extractor classes to one table of kinds and wraps them in flat functions. A path is
 * matched first by its name; only a name that falls to the plain-file kind has its first 16 bytes
 * read, and their signature picks the kind again. arc_open_as builds the extractor through the
 * kind's create function and deletes it if opening fails. The walk and entry functions forward
 * straight to arc_t methods, and arc_init_kinds runs each kind's init before use.
 */
#include "lib/arc/arc.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>

#include "lib/arc/Binary_Extractor.h"
#include "lib/arc/Gzip_Extractor.h"
#include "lib/arc/Rar_Extractor.h"
#include "lib/arc/Zip7_Extractor.h"
#include "lib/arc/Zip_Extractor.h"

namespace {

arc_error init_zlib_crc() {
  get_crc_table();
  return nullptr;
}

// Any nonzero result from unrar_init becomes an internal error.
arc_error init_unrar_crc() { return unrar_init() ? arc_err_internal : nullptr; }

// The list ends with a null. The plain-file kind must stay last: its empty extension matches every
// name and would hide any kind after it.
const arc_kind* const kinds[] = {
    &arc_7z_kind, &arc_gz_kind, &arc_rar_kind, &arc_zip_kind, &arc_bin_kind, nullptr,
};

// Names ending in one of these that match no kind above are no plain files.
const char refused_extensions[][6] = {
    ".7z",  ".arc", ".arj", ".bz2", ".cab", ".dmg",  ".gz",  ".lha", ".lz",  ".lzh", ".lzma",
    ".lzo", ".lzx", ".pea", ".rar", ".sit", ".sitx", ".tlz", ".z",   ".zip", ".zoo", "",
};

bool is_refused(const char* name) {
  // Each row is six chars, so the pointer steps by one row's size; the empty last row stops the
  // loop.
  for (const char* ext = refused_extensions[0]; *ext; ext += sizeof refused_extensions[0]) {
    if (arc_has_extension(name, ext)) return true;
  }
  return false;
}

const int header_read_size = 16;

}  // namespace

const arc_kind arc_7z_kind = {".7z", Zip7_Extractor::create, "7-zip archive", nullptr};
const arc_kind arc_gz_kind = {".gz", Gzip_Extractor::create, "gzipped file", init_zlib_crc};
const arc_kind arc_rar_kind = {".rar", Rar_Extractor::create, "RAR archive", init_unrar_crc};
const arc_kind arc_zip_kind = {".zip", Zip_Extractor::create, "ZIP archive", init_zlib_crc};
const arc_kind arc_bin_kind = {"", Binary_Extractor::create, "file", nullptr};

// Kinds and names

const arc_kind* const* arc_kind_list() { return kinds; }
const arc_kind* arc_kind_of(const arc_t* arc) { return arc->kind(); }
const char* arc_kind_extension(const arc_kind* kind) { return kind->extension; }
const char* arc_kind_name(const arc_kind* kind) { return kind->name; }

bool arc_has_extension(const char* name, const char* extension) {
  size_t name_length = std::strlen(name);
  size_t ext_length = std::strlen(extension);
  if (name_length < ext_length) return false;
  const char* tail = name + name_length - ext_length;
  for (size_t i = 0; i < ext_length; ++i) {
    // Only the name is lower-cased, so extensions passed in must be lower case: "GAME.ZIP" matches
    // ".zip" but never ".ZIP". An empty extension matches any name.
    if (std::tolower(static_cast<unsigned char>(tail[i])) != static_cast<unsigned char>(extension[i])) {
      return false;
    }
  }
  return true;
}

const arc_kind* arc_type_for_name(const char* name) {
  // A name with a known archive extension gets that kind. Any other name reaches the plain-file
  // kind, and it gives null instead when the name ends in one of refused_extensions.
  for (const arc_kind* const* kind = kinds; *kind; ++kind) {
    if (!arc_has_extension(name, (*kind)->extension)) continue;
    if ((*kind)->extension[0]) return *kind;
    return is_refused(name) ? nullptr : *kind;
  }
  return nullptr;
}

const char* arc_header_extension(const void* header) {
  const unsigned char* h = static_cast<const unsigned char*>(header);
  // The first four bytes are read big-endian. The tests after the switch compare only the top
  // three, the top two or the low two bytes.
  const uint32_t four =
      static_cast<uint32_t>(h[0]) << 24 | static_cast<uint32_t>(h[1]) << 16 | static_cast<uint32_t>(h[2]) << 8 | h[3];
  switch (four) {
    case 0x377ABCAF: return ".7z";
    case 0x41724301: return ".arc";
    case 0x4D534346: return ".cab";
    case 0x504B0304:
    case 0x504B0506: return ".zip";
    case 0x52617221:
    case 0x52457E5E: return ".rar";
    case 0x53495421: return ".sit";
    case 0x5A4F4F20: return ".zoo";
  }
  if ((four >> 8) == 0x425A68) return ".bz2";
  if ((four >> 16) == 0x1F8B) return ".gz";
  if ((four >> 16) == 0x60EA) return ".arj";
  if ((four & 0xFFFF) == 0x2D6C) return ".lha";
  return "";
}

arc_error arc_init_kinds() {
  static bool initialized = false;
  if (initialized) return nullptr;
  // initialized is set only when every init succeeds, so after a failure the next call runs all
  // inits again from the first.
  for (const arc_kind* const* kind = kinds; *kind; ++kind) {
    if ((*kind)->init) ARC_RETURN_ERR((*kind)->init());
  }
  initialized = true;
  return nullptr;
}

// Opening

arc_error arc_detect_file(const arc_kind** out, const char* path) {
  *out = arc_type_for_name(path);
  // The name alone decides unless it matched the plain-file kind; a refused name gives null, which
  // arc_open_as turns into a wrong-type error. Files under 16 bytes stay plain files. A signature
  // with no kind of its own, such as ".arc", is refused and gives null too.
  if (*out != &arc_bin_kind) return nullptr;

  Std_File_Reader in;
  ARC_RETURN_ERR(in.open(path));
  if (in.remain() >= header_read_size) {
    unsigned char header[header_read_size];
    ARC_RETURN_ERR(in.read(header, header_read_size));
    *out = arc_type_for_name(arc_header_extension(header));
  }
  return nullptr;
}

arc_error arc_open_as(arc_t** out, const char* path, const arc_kind* kind) {
  *out = nullptr;
  if (!kind) return arc_err_file_type;
  arc_t* arc = kind->create();
  if (!arc) return arc_err_memory;
  arc_error err = arc->open(path);
  if (err) {
    delete arc;
    return err;
  }
  *out = arc;
  return nullptr;
}

arc_error arc_open_path(arc_t** out, const char* path) {
  *out = nullptr;
  const arc_kind* kind = nullptr;
  ARC_RETURN_ERR(arc_detect_file(&kind, path));
  return arc_open_as(out, path, kind);
}

void arc_close(arc_t* arc) { delete arc; }

// The walk

bool arc_at_end(const arc_t* arc) { return arc->done(); }
arc_error arc_next_entry(arc_t* arc) { return arc->next(); }
arc_error arc_rewind(arc_t* arc) { return arc->rewind(); }
arc_pos_t arc_entry_pos(const arc_t* arc) { return arc->tell_arc(); }
arc_error arc_seek_entry(arc_t* arc, arc_pos_t pos) { return arc->seek_arc(pos); }

// The current entry

void arc_limit_entry_size(arc_t* arc, uint32_t limit) {
  // Limits above INT_MAX are clamped, since the extractor takes the limit as an int.
  arc->limit_entry_size(static_cast<int>(std::min<uint32_t>(limit, INT_MAX)));
}
arc_error arc_stat_entry(arc_t* arc) { return arc->stat(); }
const char* arc_entry_name(const arc_t* arc) { return arc->name(); }
const char16_t* arc_entry_wide_name(const arc_t* arc) { return arc->wide_name(); }
uint32_t arc_entry_size(const arc_t* arc) { return static_cast<uint32_t>(arc->size()); }
uint32_t arc_entry_date(const arc_t* arc) { return arc->dos_date(); }
uint32_t arc_entry_crc(const arc_t* arc) { return arc->crc32(); }

arc_error arc_entry_data(arc_t* arc, const void** out) { return arc->data(out); }

arc_error arc_read(arc_t* arc, void* out, long count) {
  ARC_REQUIRE(count >= 0);
  ARC_RETURN_ERR(arc->stat());
  // stat runs first, so its error wins; then a count beyond INT_MAX is reported as a truncated
  // file.
  if (count > INT_MAX) return arc_err_file_eof;
  return arc->read(out, static_cast<int>(count));
}

long arc_entry_tell(const arc_t* arc) { return arc->tell(); }
