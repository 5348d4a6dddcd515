/*
 * libFuzzer entry: walks each input as a gzipped file.
 */
#include "tests/arc/fuzz_walk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_archive(arc_gz_kind, "fuzz.gz", data, size);
  return 0;
}
