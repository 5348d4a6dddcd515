/*
 * Builds the hostile language files as in-memory strings, each opening with a well-formed ok entry
 * so that a parser which took the file could answer it; deep nesting, entity expansion and plain
 * size all come from repeating one piece as many times as asked.
 */
#include "tests/frontend/language_cases.h"

namespace {

std::string repeated(const std::string& piece, std::size_t times) {
  std::string text;
  text.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

const std::string ok_entry = "<e><id>ok</id><body>hostile ok</body></e>";

std::string nested(std::size_t depth) {
  return "<l>" + ok_entry + repeated("<a>", depth) + repeated("</a>", depth) + "</l>";
}

std::string entity_bomb(std::size_t entity_length, std::size_t uses) {
  return "<?xml version=\"1.0\"?><!DOCTYPE l [<!ENTITY e \"" + std::string(entity_length, 'x') + "\">]><l>" + ok_entry +
         "<e><id>big</id><body>" + repeated("&e;", uses) + "</body></e></l>";
}

std::string valid_of_size(std::size_t bytes) {
  const std::string entry = "<e><id>filler</id><body>" + std::string(200, 'f') + "</body></e>";
  // Each filler entry is 235 bytes, so 50 MiB, 52428800 bytes, gives 223101 plus 1 copies,
  // 52428970 bytes, just past the size asked.
  return "<l>" + ok_entry + repeated(entry, bytes / entry.size() + 1) + "</l>";
}

}  // namespace

std::vector<HostileLanguageFile> hostile_language_files() {
  return {
      {"nested_200000", nested(200000)},
      {"entity_100000_used_100000", entity_bomb(100000, 100000)},
      {"valid_50mb", valid_of_size(50u << 20)},
      {"nested_64", nested(64)},
      {"entity_1000_used_10000", entity_bomb(1000, 10000)},
  };
}
