/*
 * Builds test fixtures in memory: pseudo-random payloads, and tar, gzip, bzip2 and zip images of
 * named members, which write_file then puts on disk. tar_image writes octal header fields through
 * put_octal, and zip_archive writes little-endian fields through put16 and put32. gzip_data and
 * zip_archive both compress through deflated. gzip_zeros repeats one flushed deflate piece and
 * combines CRCs instead of compressing the whole count. The compressors and write_file throw
 * std::runtime_error when zlib, bzip2 or the file write fails.
 */
#include "devkit/archive_writers/archive_writers.h"

#include <bzlib.h>
#include <zlib.h>
#include <algorithm>

#include <cstring>
#include <fstream>
#include <stdexcept>

namespace files_test {

namespace {

// Zero-filled octal digits and a NUL, as tar writes its numbers.
void put_octal(std::uint8_t* field, std::size_t length, std::uint64_t value) {
  // The last byte is the NUL, and digits are filled from the right. For example, length 8 and
  // value 0644 (420) give "0000644" and a NUL.
  field[length - 1] = 0;
  for (std::size_t i = length - 1; i-- > 0; value /= 8) field[i] = static_cast<std::uint8_t>('0' + value % 8);
}

// Low byte first: put16(out, 0x1234) appends 0x34, then 0x12.
void put16(Bytes& out, std::uint32_t v) {
  out.push_back(v & 0xFF);
  out.push_back((v >> 8) & 0xFF);
}

void put32(Bytes& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

}  // namespace

// A linear congruential generator. Each step appends a run of 1-8 copies of one byte, with the
// length taken from bits 8 up and the byte from bits 16-23; these runs are what compress. The last
// run is clipped to `size`, the same seed gives the same bytes, and size 0 gives an empty result.
Bytes payload(std::size_t size, unsigned seed) {
  Bytes b;
  b.reserve(size);
  std::uint32_t x = seed;
  while (b.size() < size) {
    x = x * 1103515245u + 12345u;
    b.insert(b.end(), std::min<std::size_t>(1 + (x >> 8) % 8, size - b.size()), (x >> 16) & 0xFF);
  }
  return b;
}

// Each member gets a 512-byte header, its data, then zero padding up to the next multiple of 512.
// Names longer than 100 bytes are cut to 100.
Bytes tar_image(const Members& members) {
  Bytes out;
  for (const auto& [name, data] : members) {
    std::uint8_t header[512] = {};
    std::memcpy(header, name.data(), std::min<std::size_t>(name.size(), 100));
    put_octal(header + 100, 8, 0644);
    put_octal(header + 108, 8, 0);
    put_octal(header + 116, 8, 0);
    put_octal(header + 124, 12, data.size());
    // A fixed modification time and zero owner ids keep the image identical from run to run.
    put_octal(header + 136, 12, 1600000000);
    header[156] = '0';
    std::memcpy(header + 257, "ustar", 6);
    std::memcpy(header + 263, "00", 2);
    // The checksum is summed with its own field as eight spaces. It is then written as six digits
    // and a NUL, which leaves byte 155 a space.
    std::memset(header + 148, ' ', 8);
    unsigned sum = 0;
    for (std::uint8_t c : header) sum += c;
    put_octal(header + 148, 7, sum);
    out.insert(out.end(), header, header + 512);
    out.insert(out.end(), data.begin(), data.end());
    out.resize((out.size() + 511) / 512 * 512, 0);
  }
  // Two zero blocks end the archive.
  out.resize(out.size() + 1024, 0);
  return out;
}

// Window bits 31 for gzip data, -15 for a raw deflate stream. Z_FULL_FLUSH
// in place of Z_FINISH leaves the stream open, ended on a byte, with
// nothing after it referring to what came before.
Bytes deflated(const Bytes& data, int window_bits, int flush = Z_FINISH) {
  // Level 6, memory level 8. The output is sized from deflateBound plus slack, so the single
  // deflate call must take in all the input.
  z_stream z = {};
  if (deflateInit2(&z, 6, Z_DEFLATED, window_bits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2");
  Bytes out(deflateBound(&z, data.size()) + 64);
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&z, flush);
  out.resize(z.total_out);
  deflateEnd(&z);
  // Z_FINISH succeeds with Z_STREAM_END, and a full flush succeeds with Z_OK. Input left over
  // means the output buffer was too small.
  if (result != (flush == Z_FINISH ? Z_STREAM_END : Z_OK) || z.avail_in) throw std::runtime_error("deflate");
  return out;
}

Bytes gzip_data(const Bytes& data) { return deflated(data, 31); }

Bytes gzip_zeros(std::uint64_t count) {
  constexpr std::size_t piece = 1 << 20;
  const Bytes whole_piece = deflated(Bytes(piece), -15, Z_FULL_FLUSH);
  // The CRC of one piece is computed once, and crc32_combine appends it without reading the zeros
  // again.
  const std::uint32_t piece_crc = crc32(0, Bytes(piece).data(), piece);
  // 10-byte gzip header: magic, method 8, no flags, time 0, extra flags 0.
  Bytes out = {0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 3};  // no name, no time, made on Unix
  std::uint32_t crc = 0;
  for (std::uint64_t left = count / piece; left > 0; --left) {
    out.insert(out.end(), whole_piece.begin(), whole_piece.end());
    crc = crc32_combine(crc, piece_crc, piece);
  }
  const std::size_t rest = count % piece;
  // The remainder always goes through Z_FINISH, so the stream gets its final block even when rest
  // is 0. For example, 2.5 MiB gives two whole pieces and a 512 KiB remainder.
  const Bytes last = deflated(Bytes(rest), -15);
  out.insert(out.end(), last.begin(), last.end());
  crc = crc32_combine(crc, crc32(0, Bytes(rest).data(), static_cast<uInt>(rest)), rest);
  put32(out, crc);
  put32(out, static_cast<std::uint32_t>(count));  // the length modulo 2^32, as gzip writes it
  return out;
}

Bytes bzip2_data(const Bytes& data) {
  // An upper bound for the output: input plus 1% plus 600 bytes. The call shrinks `length` to the
  // real size.
  unsigned length = static_cast<unsigned>(data.size() + data.size() / 100 + 600);
  Bytes out(length);
  static char no_data;
  // An empty vector may have a null data(), so a pointer to a static byte is passed instead.
  char* source = data.empty() ? &no_data : const_cast<char*>(reinterpret_cast<const char*>(data.data()));
  if (BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(out.data()), &length, source, static_cast<unsigned>(data.size()),
                               9, 0, 0) != BZ_OK) {
    throw std::runtime_error("BZ2_bzBuffToBuffCompress");
  }
  out.resize(length);
  return out;
}

Bytes zip_archive(const Members& members, bool deflate) {
  Bytes out, directory;
  for (const auto& [name, data] : members) {
    // Raw deflate (window bits -15), because zip members carry no zlib or gzip wrapper. The CRC
    // below is always taken over the uncompressed data.
    const Bytes stored = deflate ? deflated(data, -15) : data;
    const std::uint32_t crc = crc32(0, data.data(), static_cast<uInt>(data.size()));
    // The offset is taken before this member's local header is appended, so it is where the
    // directory entry points.
    const std::uint32_t offset = static_cast<std::uint32_t>(out.size());
    // The fields a local header and its directory entry share.
    const auto common = [&](Bytes& to) {
      put16(to, 20);  // version needed
      put16(to, 0);   // flags
      put16(to, deflate ? 8 : 0);
      put32(to, 0);  // time and date
      put32(to, crc);
      put32(to, static_cast<std::uint32_t>(stored.size()));
      put32(to, static_cast<std::uint32_t>(data.size()));
      put16(to, static_cast<std::uint32_t>(name.size()));
      put16(to, 0);  // extra field
    };
    put32(out, 0x04034B50);
    common(out);
    out.insert(out.end(), name.begin(), name.end());
    out.insert(out.end(), stored.begin(), stored.end());

    put32(directory, 0x02014B50);
    put16(directory, 0x0014);  // made on DOS, where names starting with "." are not hidden
    common(directory);
    put16(directory, 0);  // comment
    put16(directory, 0);  // disk
    put16(directory, 0);  // internal attributes
    put32(directory, 0);  // external attributes
    put32(directory, offset);
    directory.insert(directory.end(), name.begin(), name.end());
  }
  // The central directory follows all member data. The end record then gives disk numbers 0, the
  // entry count twice, the directory size and offset, and a comment length of 0.
  const std::uint32_t directory_at = static_cast<std::uint32_t>(out.size());
  out.insert(out.end(), directory.begin(), directory.end());
  put32(out, 0x06054B50);
  put16(out, 0);
  put16(out, 0);
  put16(out, static_cast<std::uint32_t>(members.size()));
  put16(out, static_cast<std::uint32_t>(members.size()));
  put32(out, static_cast<std::uint32_t>(directory.size()));
  put32(out, directory_at);
  put16(out, 0);
  return out;
}

void write_file(const std::string& path, const Bytes& data) {
  // A failed open or a failed write both leave the stream bad, so the one check after the write
  // covers both.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  if (!file) throw std::runtime_error("cannot write " + path);
}

}  // namespace files_test
