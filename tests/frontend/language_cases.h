// Language files made to crash, exhaust or stall the program's start, each
// generated on demand rather than kept as megabytes in the tree. The tests'
// fixture table and the language fuzzer's replay both take them from here.
#pragma once

#include <string>
#include <vector>

struct HostileLanguageFile {
  const char* name;  // also the file name, without ".xml"
  std::string bytes;
};

// 200,000 nested elements; one 100,000-character entity used 100,000 times;
// a valid file of 50 MB; and small ones just past the nesting and expansion
// bounds.
std::vector<HostileLanguageFile> hostile_language_files();
