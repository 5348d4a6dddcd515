/*
 * Computes an MD5 digest incrementally: update gathers input into 64-byte blocks, block mixes each
 * into the four-word state, and finish pads the message with its bit length and reads the digest
 * out low byte first. hex_digest runs the whole sequence over one buffer and renders 32 lowercase
 * hex characters. finish feeds its padding through update, so it belongs after the last update,
 * and a second call gives a different result.
 */
#include "core/md5.h"

#include <algorithm>
#include <cstring>

#include "lib/bytes/little_endian.h"

namespace {

constexpr std::uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

constexpr int kShift[64] = {
    7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 5,  9,  14, 20, 5,  9,
    14, 20, 5,  9,  14, 20, 5,  9,  14, 20, 4,  11, 16, 23, 4,  11, 16, 23, 4,  11, 16, 23,
    4,  11, 16, 23, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21,
};

// Every shift used is between 4 and 23, so neither shift here reaches 32.
inline std::uint32_t rotl(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

}  // namespace

Md5::Md5() : state_{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476} {}

void Md5::block(const std::uint8_t* p) {
  std::uint32_t m[16];
  // The block is read as sixteen little-endian words.
  for (int i = 0; i < 16; i++) m[i] = get_le32(p + i * 4);
  std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
  for (int i = 0; i < 64; i++) {
    std::uint32_t f;
    int g;
    // Four rounds of 16 steps each pick a mixing function and a message word: e.g. i = 17 takes
    // word (85 + 1) & 15 = 6, and i = 33 takes word 104 & 15 = 8.
    switch (i >> 4) {
      case 0:
        f = (b & c) | (~b & d);
        g = i;
        break;
      case 1:
        f = (d & b) | (~d & c);
        g = (5 * i + 1) & 15;
        break;
      case 2:
        f = b ^ c ^ d;
        g = (3 * i + 5) & 15;
        break;
      default:
        f = c ^ (b | ~d);
        g = (7 * i) & 15;
        break;
    }
    const std::uint32_t next = b + rotl(a + f + kSine[i] + m[g], kShift[i]);
    a = d;
    d = c;
    c = b;
    b = next;
  }
  // The block's result is added onto the running state rather than replacing it.
  state_[0] += a;
  state_[1] += b;
  state_[2] += c;
  state_[3] += d;
}

void Md5::update(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return;  // an empty image may come without a buffer
  length_ += size;
  // A partial block is topped up first; if the input still leaves it short, nothing is mixed yet.
  if (pending_size_) {
    const std::size_t take = std::min(size, sizeof pending_ - pending_size_);
    std::memcpy(pending_ + pending_size_, data, take);
    pending_size_ += take;
    data += take;
    size -= take;
    if (pending_size_ < sizeof pending_) return;
    block(pending_);
    pending_size_ = 0;
  }
  // Whole blocks are mixed straight from the caller's buffer without copying.
  for (; size >= 64; data += 64, size -= 64) block(data);
  std::memcpy(pending_, data, size);
  pending_size_ = size;
}

std::array<std::uint8_t, 16> Md5::finish() {
  // Taken before padding, since update adds the padding to length_.
  const std::uint64_t bits = length_ * 8;
  std::uint8_t pad[72] = {0x80};
  // Pads so the pending bytes reach 56 modulo 64 before the 8 length bytes: 10 pending gives 46
  // (one block), 60 pending gives 60 (two blocks); the largest case, 64 plus 8, fills the 72-byte
  // pad.
  const std::size_t pad_size = (pending_size_ < 56 ? 56 : 120) - pending_size_;
  for (int i = 0; i < 8; i++) pad[pad_size + i] = std::uint8_t(bits >> (8 * i));
  update(pad, pad_size + 8);
  std::array<std::uint8_t, 16> out;
  // Each state word is written out low byte first.
  for (int i = 0; i < 16; i++) out[i] = std::uint8_t(state_[i / 4] >> (8 * (i % 4)));
  return out;
}

std::string Md5::hex_digest(const std::uint8_t* data, std::size_t size) {
  static const char digits[] = "0123456789abcdef";
  Md5 md5;
  md5.update(data, size);
  std::string text;
  for (std::uint8_t byte : md5.finish()) {
    text += digits[byte >> 4];
    text += digits[byte & 15];
  }
  return text;
}
