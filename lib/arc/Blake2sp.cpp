/*
 * Computes BLAKE2sp by running eight tree-parameterised BLAKE2s instances as leaves and hashing
 * their 32-byte digests with a ninth as root. blake2sp hands leaf i the 64-byte blocks i, i+8,
 * i+16 and so on. Each Blake2s buffers input in update, compresses a full block only when more
 * data follows, and marks the last block in final. The last leaf and the root also set the
 * last-node flag, and the root hashes the 256 bytes of leaf digests in leaf order.
 */
#include "lib/arc/Blake2sp.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

const uint32_t iv[8] = {0x6A09E667, 0xBB67AE85, 0x3C6EF372, 0xA54FF53A, 0x510E527F, 0x9B05688C, 0x1F83D9AB, 0x5BE0CD19};

// Each row gives, for one of the ten rounds, the order in which the sixteen message words feed the
// g steps.
const unsigned char sigma[10][16] = {
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, {14, 10, 4, 8, 9, 15, 13, 6, 1, 12, 0, 2, 11, 7, 5, 3},
    {11, 8, 12, 0, 5, 2, 15, 13, 10, 14, 3, 6, 7, 1, 9, 4}, {7, 9, 3, 1, 13, 12, 11, 14, 2, 6, 5, 10, 4, 0, 15, 8},
    {9, 0, 5, 7, 2, 4, 10, 15, 14, 1, 11, 12, 6, 8, 3, 13}, {2, 12, 6, 10, 0, 11, 8, 3, 4, 13, 7, 5, 15, 14, 1, 9},
    {12, 5, 1, 15, 14, 13, 4, 10, 0, 7, 6, 3, 9, 2, 8, 11}, {13, 11, 7, 14, 12, 1, 3, 9, 5, 0, 15, 4, 8, 6, 2, 10},
    {6, 15, 14, 9, 11, 3, 0, 8, 12, 2, 13, 7, 1, 4, 10, 5}, {10, 2, 8, 4, 7, 6, 1, 5, 15, 11, 9, 14, 3, 12, 13, 0},
};

const int block_size = 64;
const int leaves = 8;
const int digest_size = 32;

uint32_t le32(const unsigned char* p) {
  return p[0] | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint32_t rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

class Blake2s {
 public:
  // A node of the eight-leaf tree: a leaf at `offset` (depth 0) or the root.
  Blake2s(int offset, bool root, bool last_node) : last_node_(last_node) {
    unsigned char param[32] = {};
    param[0] = digest_size;
    param[2] = leaves;  // fanout
    param[3] = 2;       // depth
    param[8] = static_cast<unsigned char>(offset);
    param[14] = root ? 1 : 0;  // node depth
    param[15] = digest_size;   // inner length
    // The 32-byte parameter block is read as eight little-endian words and folded into the
    // starting state. This makes leaves differ from each other by offset and from the root by node
    // depth.
    for (int i = 0; i < 8; ++i) h_[i] = iv[i] ^ le32(param + 4 * i);
  }

  void update(const unsigned char* data, size_t size) {
    while (size > 0) {
      // The last block is held back: only the final one is marked so.
      if (fill_ == block_size) {
        compress(false);
        fill_ = 0;
      }
      const size_t n = std::min(size, size_t(block_size - fill_));
      std::memcpy(buf_ + fill_, data, n);
      fill_ += static_cast<int>(n);
      data += n;
      size -= n;
    }
  }

  void final(unsigned char digest[digest_size]) {
    // Zero padding completes the held-back block, which may be full, partial or, for a leaf with
    // no data, empty.
    std::memset(buf_ + fill_, 0, block_size - fill_);
    compress(true);
    for (int i = 0; i < 8; ++i)
      for (int b = 0; b < 4; ++b) digest[4 * i + b] = static_cast<unsigned char>(h_[i] >> (8 * b));
  }

 private:
  void compress(bool last) {
    // count_ adds only the bytes in the buffer, so a 40-byte last block counts 40, not 64.
    count_ += static_cast<uint64_t>(fill_);
    uint32_t m[16], v[16];
    for (int i = 0; i < 16; ++i) m[i] = le32(buf_ + 4 * i);
    for (int i = 0; i < 8; ++i) v[i] = h_[i], v[i + 8] = iv[i];
    v[12] ^= static_cast<uint32_t>(count_);
    v[13] ^= static_cast<uint32_t>(count_ >> 32);
    // The final block inverts word 14; the last leaf and the root also invert word 15.
    if (last) v[14] = ~v[14];
    if (last && last_node_) v[15] = ~v[15];
    const auto g = [&](int a, int b, int c, int d, uint32_t x, uint32_t y) {
      v[a] += v[b] + x;
      v[d] = rotr(v[d] ^ v[a], 16);
      v[c] += v[d];
      v[b] = rotr(v[b] ^ v[c], 12);
      v[a] += v[b] + y;
      v[d] = rotr(v[d] ^ v[a], 8);
      v[c] += v[d];
      v[b] = rotr(v[b] ^ v[c], 7);
    };
    // Ten rounds of eight g steps each: four on the columns of the 4x4 state, then four on its
    // diagonals.
    for (const auto& s : sigma) {
      g(0, 4, 8, 12, m[s[0]], m[s[1]]);
      g(1, 5, 9, 13, m[s[2]], m[s[3]]);
      g(2, 6, 10, 14, m[s[4]], m[s[5]]);
      g(3, 7, 11, 15, m[s[6]], m[s[7]]);
      g(0, 5, 10, 15, m[s[8]], m[s[9]]);
      g(1, 6, 11, 12, m[s[10]], m[s[11]]);
      g(2, 7, 8, 13, m[s[12]], m[s[13]]);
      g(3, 4, 9, 14, m[s[14]], m[s[15]]);
    }
    // The two state halves fold back into the chaining value carried to the next block.
    for (int i = 0; i < 8; ++i) h_[i] ^= v[i] ^ v[i + 8];
  }

  uint32_t h_[8];
  uint64_t count_ = 0;
  unsigned char buf_[block_size];
  int fill_ = 0;
  bool last_node_;
};

}  // namespace

void blake2sp(const unsigned char* data, size_t size, unsigned char digest[32]) {
  unsigned char leaf_digests[leaves * digest_size];
  for (int i = 0; i < leaves; ++i) {
    Blake2s leaf(i, false, i == leaves - 1);
    // Leaf i starts at byte 64i and strides 512. For 1000 bytes, leaf 0 takes offsets 0 and 512,
    // and leaf 7 takes 448 and a final 40 bytes at 960. Empty input gives every leaf no data.
    for (size_t at = size_t(i) * block_size; at < size; at += size_t(leaves) * block_size)
      leaf.update(data + at, std::min(size - at, size_t(block_size)));
    leaf.final(leaf_digests + i * digest_size);
  }
  // The root is node offset 0 at node depth 1 and the last node of its level.
  Blake2s root(0, true, true);
  root.update(leaf_digests, sizeof leaf_digests);
  root.final(digest);
}
