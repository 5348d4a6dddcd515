// Writes the hostile language files into a folder, one file each, for the
// language fuzzer to replay whole.
#include <cstdio>
#include <fstream>

#include "tests/frontend/language_cases.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: language_corpus_writer FOLDER\n");
    return 2;
  }
  for (const HostileLanguageFile& file : hostile_language_files()) {
    std::ofstream out(std::string(argv[1]) + "/" + file.name + ".xml", std::ios::binary);
    out.write(file.bytes.data(), std::streamsize(file.bytes.size()));
    if (!out) return 1;
  }
  return 0;
}
