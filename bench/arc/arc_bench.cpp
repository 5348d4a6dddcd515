// Whole-entry extraction through the flat interface, as a cartridge load
// does it: open, walk with stat, seek back to the chosen entry, take it whole.
#include <benchmark/benchmark.h>

#include <string>

#include "lib/arc/arc.h"

namespace {

// Walks every entry with a stat to learn its size and position, keeps the first entry of the
// greatest size (the test is strict), then returns to it and takes its data whole; each iteration
// opens and closes the archive again.
void take_largest(benchmark::State& state, const std::string& path) {
  int64_t bytes = 0;
  for (auto _ : state) {
    arc_t* arc = nullptr;
    if (arc_open_path(&arc, path.c_str())) {
      state.SkipWithError("cannot open");
      return;
    }
    // A position of 0 marks that no entry was chosen, as when every entry is empty; the check
    // below then counts it as a failure.
    arc_pos_t chosen = 0;
    uint32_t largest = 0;
    while (!arc_at_end(arc)) {
      arc_stat_entry(arc);
      if (arc_entry_size(arc) > largest) {
        largest = arc_entry_size(arc);
        chosen = arc_entry_pos(arc);
      }
      arc_next_entry(arc);
    }
    const void* data = nullptr;
    // The walk has run past the last entry, so the chosen one is sought and statted again before
    // its data is asked for; any nonzero return skips the benchmark.
    if (!chosen || arc_seek_entry(arc, chosen) || arc_stat_entry(arc) || arc_entry_data(arc, &data)) {
      state.SkipWithError("cannot extract");
      arc_close(arc);
      return;
    }
    benchmark::DoNotOptimize(data);
    // Counting the chosen entry's size once per iteration makes the reported rate the extracted
    // bytes per second.
    bytes += largest;
    arc_close(arc);
  }
  state.SetBytesProcessed(bytes);
}

const std::string fixtures = std::string(ARC_FIXTURES) + "/";
const std::string roms = std::string(VANTREL_TESTROMS) + "/archives/";

void BM_Gzip262K(benchmark::State& s) { take_largest(s, fixtures + "image.sms.gz"); }
void BM_ZipDeflate(benchmark::State& s) { take_largest(s, fixtures + "deflated.zip"); }
void BM_RarLzss(benchmark::State& s) { take_largest(s, roms + "rar_compress_normal.rar"); }
void BM_RarFilter200K(benchmark::State& s) { take_largest(s, roms + "rar_filter.rar"); }
void BM_SevenZipSolid(benchmark::State& s) { take_largest(s, fixtures + "solid.7z"); }

BENCHMARK(BM_Gzip262K);
BENCHMARK(BM_ZipDeflate);
BENCHMARK(BM_RarLzss);
BENCHMARK(BM_RarFilter200K);
BENCHMARK(BM_SevenZipSolid);

}  // namespace
