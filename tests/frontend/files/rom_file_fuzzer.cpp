// RomFile over arbitrary bytes stored under one file type's extension
// (ROM_FUZZ_EXTENSION): every input must load or fail cleanly, within the
// size limits.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <QString>

#include "frontend/files/rom_file.h"

namespace {

char folder[] = "/tmp/rom_file_fuzz_XXXXXX";
std::string path;

void remove_input() {
  unlink(path.c_str());
  rmdir(folder);
}

// One scratch file per process, removed when it ends.
const std::string& input_path() {
  if (path.empty()) {
    if (!mkdtemp(folder)) std::abort();
    path = std::string(folder) + "/input" ROM_FUZZ_EXTENSION;
    std::atexit(remove_input);
  }
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = input_path();
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) std::abort();
  if (size && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);

  RomFile rom;
  rom.set_path(QString::fromStdString(path));
  const std::uint8_t* loaded = rom.load();
  if (loaded) {
    if (rom.size() == 0 || rom.size() > max_file_size || rom.status() != 1) std::abort();
    // Every loaded byte is readable.
    volatile std::uint8_t sum = 0;
    for (std::uint32_t i = 0; i < rom.size(); ++i) sum = sum + loaded[i];
    rom.pad_to_256();
    if (rom.size() % 256 != 0) std::abort();
    (void)rom.base_name();
  } else if (rom.status() != 0 || rom.error().isEmpty()) {
    std::abort();
  }
  return 0;
}
