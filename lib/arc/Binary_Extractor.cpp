#include "lib/arc/Binary_Extractor.h"

#include <new>

#include "lib/arc/arc.h"

Binary_Extractor::Binary_Extractor() : arc_t(&arc_bin_kind) {}

arc_t* Binary_Extractor::create() { return new (std::nothrow) Binary_Extractor; }

// The file is opened only by the first stat, so a missing plain file shows
// there.
arc_error Binary_Extractor::open_path() {
  set_name(path());
  return nullptr;
}

arc_error Binary_Extractor::open_reader() {
  set_name(path());
  set_info(reader().remain());
  return nullptr;
}

arc_error Binary_Extractor::rewind_entries() { return open_path(); }

arc_error Binary_Extractor::stat_entry() {
  ARC_RETURN_ERR(open_own_file());
  ARC_RETURN_ERR(reader().seek(0));
  return open_reader();
}

arc_error Binary_Extractor::extract_bytes(void* out, int n) { return reader().read(out, n); }
