/*
 * Checks Md5 three ways: against known message and digest pairs, by hashing data in pieces against
 * hashing it whole, and against the digests of the test program files. Both the one-call
 * hex_digest and the streaming update and finish pair are covered.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/md5.h"

namespace {

std::string digest_of(const std::string& text) {
  // The bytes of the text are hashed without its terminating zero, so "" hashes as an empty
  // message.
  return Md5::hex_digest(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

TEST(Md5, Rfc1321TestSuite) {
  const struct {
    const char* message;
    const char* digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& c : cases) EXPECT_EQ(digest_of(c.message), c.digest) << '"' << c.message << '"';
  // A null buffer with length zero hashes as the empty message.
  EXPECT_EQ(Md5::hex_digest(nullptr, 0), "d41d8cd98f00b204e9800998ecf8427e");  // an empty image without a buffer
}

// The padding straddles a block boundary at 56 to 63 bytes; pieces of any size
// must hash like the whole.
TEST(Md5, PiecewiseUpdatesMatchOneUpdate) {
  std::vector<std::uint8_t> data(300);
  // i * 7 + 3 gives bytes that vary from one position to the next, so a piece hashed at the wrong
  // offset changes the digest.
  for (std::size_t i = 0; i < data.size(); i++) data[i] = std::uint8_t(i * 7 + 3);
  for (std::size_t length : {55, 56, 57, 63, 64, 65, 119, 120, 128, 300}) {
    const std::string whole = Md5::hex_digest(data.data(), length);
    // Piece sizes below, equal to and above the 64-byte block. The last piece is cut short by
    // std::min, e.g. 300 in pieces of 64 ends with 44 bytes.
    for (std::size_t piece : {1, 3, 63, 64, 100}) {
      Md5 md5;
      for (std::size_t at = 0; at < length; at += piece) md5.update(data.data() + at, std::min(piece, length - at));
      std::string hex;
      // finish yields raw bytes; each is printed as two lower-case hex digits so the result can be
      // compared with hex_digest's text.
      for (std::uint8_t b : md5.finish()) {
        char buf[3];
        snprintf(buf, sizeof buf, "%02x", b);
        hex += buf;
      }
      EXPECT_EQ(hex, whole) << "length " << length << " piece " << piece;
    }
  }
}

TEST(Md5, MatchesMd5sumOfTestPrograms) {
  const struct {
    const char* file;
    const char* digest;
  } cases[] = {
      {"cpu/zexdoc.com", "be3691b6b910d2c2e05e194cd529e45c"},
      {"cpu/zexall.com", "4a32f2a6691b3da5213d7688dda59822"},
      {"sms/HelloWorld.sms", "22726ca74b46820abb63e5aa5e930c5a"},
      {"sms/Sprite.sms", "bc1110bc66ac9b0793362b49f876303b"},
      {"sms/SMSAudio.sms", "42a8aa22d66f48f0cb4d9a0f30ef6cbf"},
  };
  for (const auto& c : cases) {
    // The files are read from the directory named by VANTREL_TESTROMS in binary mode; ASSERT stops
    // the test when one cannot be opened.
    std::ifstream in(std::string(VANTREL_TESTROMS) + "/" + c.file, std::ios::binary);
    ASSERT_TRUE(in) << c.file;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(Md5::hex_digest(bytes.data(), bytes.size()), c.digest) << c.file;
  }
}

}  // namespace
