/*
 * libFuzzer entry: walks each input as a RAR archive.
 */
#include "tests/arc/fuzz_walk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_archive(arc_rar_kind, "fuzz.rar", data, size);
  return 0;
}
