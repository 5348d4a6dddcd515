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
// A gzip file of `count` zero bytes, made in a moment however large: the
// deflated form of 1 MiB of zeros, ended by a full flush so that it stands
// alone, repeated (2 GiB come to about 2 MB).
Bytes gzip_zeros(std::uint64_t count);
Bytes bzip2_data(const Bytes& data);
// Stored or deflated members.
Bytes zip_archive(const Members& members, bool deflate = false);
void write_file(const std::string& path, const Bytes& data);

}  // namespace files_test
