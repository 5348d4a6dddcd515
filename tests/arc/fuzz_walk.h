// Drives one archive kind over bytes in memory the way callers do: walk,
// stat, partial reads, whole entries, seeks to recorded positions, rewind.
// Shared by the fuzzers and the test that replays their findings.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "lib/arc/arc.h"
#include "lib/files/file_limits.h"

inline void fuzz_entry(arc_t* arc) {
  if (arc->stat()) return;
  unsigned char part[300];
  int first = std::min(arc->size(), 100);
  if (arc->read(part, first)) return;
  const void* whole = nullptr;
  if (arc->data(&whole)) return;
  volatile unsigned char sink = 0;
  for (int i = 0; i < arc->size(); i += 997) sink = sink + static_cast<const unsigned char*>(whole)[i];
  (void)arc->read(part, std::min(arc->remain(), 300));
}

inline void fuzz_archive(const arc_kind& kind, const char* path, const uint8_t* data, size_t size) {
  Mem_File_Reader in(data, static_cast<long>(size));
  std::unique_ptr<arc_t> arc(kind.create());
  if (!arc || arc->open(&in, path)) return;
  arc->limit_entry_size(max_file_size);

  std::vector<arc_pos_t> positions;
  for (int n = 0; !arc->done() && n < 64; ++n) {
    positions.push_back(arc->tell_arc());
    fuzz_entry(arc.get());
    if (arc->next()) break;
  }
  if (arc->rewind()) return;
  if (!arc->done()) {
    unsigned char byte;
    (void)arc->stat();
    (void)arc->read(&byte, 1);
  }
  for (auto pos = positions.rbegin(); pos != positions.rend(); ++pos) {
    if (arc->seek_arc(*pos)) break;
    if (!arc->done()) fuzz_entry(arc.get());
  }
}
