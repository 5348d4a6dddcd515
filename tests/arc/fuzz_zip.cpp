/*
 * Feeds each fuzzer input to the shared archive walk as a zip file.
 */
#include "tests/arc/fuzz_walk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_archive(arc_zip_kind, "fuzz.zip", data, size);
  return 0;
}
