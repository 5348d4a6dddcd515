// Decompresses every bzip2 stream of a file, one after another, into memory,
// at most max_bzip2_output bytes in all. A damaged stream, the first or a
// later one, or streams that would decompress to more fail as a whole: no
// partial image is ever returned.
#pragma once

#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QString>

// `path` is in the file system's own encoding. Returns the error text, empty on success.
QString read_bzip2(const QByteArray& path, std::vector<std::uint8_t>* out);
