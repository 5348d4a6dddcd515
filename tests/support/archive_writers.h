// Small writers of the container formats the front end reads, so tests and
// benchmarks make their fixtures on the spot.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace files_test {

using Bytes = std::vector<std::uint8_t>;
using Members = std::vector<std::pair<std::string, Bytes>>;

// Deterministic bytes that compress somewhat.
Bytes payload(std::size_t size, unsigned seed);
// ustar members of type '0', then the two zero blocks.
Bytes tar_image(const Members& members);
Bytes gzip_data(const Bytes& data);
Bytes bzip2_data(const Bytes& data);
// Stored or deflated members.
Bytes zip_archive(const Members& members, bool deflate = false);
void write_file(const std::string& path, const Bytes& data);

}  // namespace files_test
