// Every input the fuzzers ever stopped on, replayed through the same walk.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/arc/arc_test_util.h"
#include "tests/arc/fuzz_walk.h"

namespace {

// A missing findings folder means there is nothing to replay. Each file runs under a trace naming
// it, so a fault points at its input.
void replay(const arc_kind& kind, const char* folder, const char* path) {
  std::filesystem::path dir = std::filesystem::path(ARC_FUZZ_FINDINGS) / folder;
  if (!std::filesystem::exists(dir)) return;
  for (const auto& file : std::filesystem::directory_iterator(dir)) {
    SCOPED_TRACE(file.path().string());
    Bytes bytes = read_file(file.path().string());
    fuzz_archive(kind, path, bytes.data(), bytes.size());
  }
}

// The folder names pair each fuzzer's findings with its kind and file name.
TEST(FuzzFindings, ReplayWithoutFault) {
  replay(arc_zip_kind, "zip", "fuzz.zip");
  replay(arc_gz_kind, "gzip", "fuzz.gz");
  replay(arc_rar_kind, "rar", "fuzz.rar");
  replay(arc_7z_kind, "7z", "fuzz.7z");
}

}  // namespace
