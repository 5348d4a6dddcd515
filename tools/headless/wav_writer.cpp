/*
 * Writes a 44-byte RIFF WAVE header for 16-bit stereo PCM, then the interleaved samples, with
 * every field little-endian through put16 and put32.
 */
#include "tools/headless/wav_writer.h"

#include <fstream>

namespace headless {

namespace {

void put32(std::ofstream& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.put(char(value >> (8 * i)));
}
void put16(std::ofstream& out, std::uint16_t value) {
  out.put(char(value));
  out.put(char(value >> 8));
}

}  // namespace

bool write_wav(const std::string& path, const std::vector<std::int16_t>& samples, unsigned rate) {
  std::ofstream out(path, std::ios::binary);
  if (!out) return false;
  const std::uint32_t bytes = std::uint32_t(samples.size() * 2);
  out.write("RIFF", 4);
  // The RIFF size counts everything after this field: 36 header bytes plus the data.
  put32(out, 36 + bytes);
  out.write("WAVEfmt ", 8);
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, 2);
  put32(out, rate);
  // Byte rate and block align: two channels of two bytes make four bytes a frame.
  put32(out, rate * 4);
  put16(out, 4);
  put16(out, 16);
  out.write("data", 4);
  put32(out, bytes);
  for (std::int16_t value : samples) put16(out, std::uint16_t(value));
  return bool(out);
}

}  // namespace headless
