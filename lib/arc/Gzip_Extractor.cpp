/*
 * Presents a gzip file as an archive of one entry, named after the file's path with a trailing
 * ".gz" removed. Opening only copies that name. stat_entry opens the file and a Gzip_Reader, whose
 * measured size and CRC become the entry's info, and extraction reads inflated bytes from that
 * reader.
 */
#include "lib/arc/Gzip_Extractor.h"

#include <cstring>
#include <new>

#include "lib/arc/arc.h"

Gzip_Extractor::Gzip_Extractor() : arc_t(&arc_gz_kind) {}

Gzip_Extractor::~Gzip_Extractor() { close(); }

arc_t* Gzip_Extractor::create() { return new (std::nothrow) Gzip_Extractor; }

// The file is opened by the first stat.
arc_error Gzip_Extractor::open_path() { return open_reader(); }

arc_error Gzip_Extractor::open_reader() {
  const char* full = path();
  size_t length = std::strlen(full);
  // For "logs/a.gz", 9 characters, the name keeps 6: "logs/a". A path without the extension is
  // kept whole.
  if (arc_has_extension(full, ".gz")) length -= 3;
  ARC_RETURN_ERR(name_.resize(length + 1));
  std::memcpy(name_.begin(), full, length);
  name_[length] = 0;
  return rewind_entries();
}

arc_error Gzip_Extractor::rewind_entries() {
  set_name(reinterpret_cast<const char*>(name_.begin()));
  return nullptr;
}

void Gzip_Extractor::close_archive() {
  name_.clear();
  gr_.close();
}

arc_error Gzip_Extractor::stat_entry() {
  ARC_RETURN_ERR(open_own_file(true));
  // Decompression can only start over from the beginning of the file.
  if (!gr_.opened() || gr_.remain() != gr_.size()) ARC_RETURN_ERR(gr_.open(&reader(), entry_limit()));
  // The size may be the entry limit plus one when the data run past it.
  set_info(gr_.remain(), 0, gr_.crc32());
  return nullptr;
}

arc_error Gzip_Extractor::extract_bytes(void* out, int n) { return gr_.read(out, n); }
