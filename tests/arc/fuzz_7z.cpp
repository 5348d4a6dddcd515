/*
 * libFuzzer entry: walks each input as a 7-zip archive.
 */
#include "tests/arc/fuzz_walk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_archive(arc_7z_kind, "fuzz.7z", data, size);
  return 0;
}
