/*
 * Tests the reader classes from Data_Reader.h: an in-memory file, the base class's skip, subset
 * and remaining readers, a callback reader and a reader over a disk file. Each check turns a
 * call's error into text with shown(), where "(none)" means success, and then checks how far the
 * reader moved through remain, tell or size.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <numeric>
#include <vector>

#include "lib/arc/Data_Reader.h"
#include "tests/arc/arc_test_util.h"

namespace {

// Byte i holds the value i, so any byte read shows the offset it came from, as long as n stays at
// 256 or below.
std::vector<unsigned char> counting_bytes(int n) {
  std::vector<unsigned char> bytes(n);
  std::iota(bytes.begin(), bytes.end(), 0);
  return bytes;
}

// A read asking for more than is left fails and takes nothing, while read_avail lowers n to what
// is left (8, then 0 at the end). A read of zero bytes succeeds even at the end.
TEST(DataReaders, ShortReadsLeaveRemainAlone) {
  std::vector<unsigned char> bytes = counting_bytes(8);
  Mem_File_Reader in(bytes.data(), 8);
  unsigned char out[10] = {};
  EXPECT_STREQ(shown(in.read(out, 10)), " truncated file");
  EXPECT_EQ(in.remain(), 8);
  int n = 10;
  EXPECT_STREQ(shown(in.read_avail(out, &n)), "(none)");
  EXPECT_EQ(n, 8);
  EXPECT_EQ(0, std::memcmp(out, bytes.data(), 8));
  n = 10;
  EXPECT_STREQ(shown(in.read_avail(out, &n)), "(none)");
  EXPECT_EQ(n, 0);
  EXPECT_STREQ(shown(in.read(out, 0)), "(none)");
}

TEST(DataReaders, SeeksAtAndPastTheEnd) {
  std::vector<unsigned char> bytes = counting_bytes(100);
  Mem_File_Reader in(bytes.data(), 100);
  struct Case {
    int64_t pos;
    const char* err;
    int remain_after;
  };
  // The cases run in order on one reader, so a failed seek keeps the position left by the case
  // before it: 101 fails after 100 (remain 0), and 2^32 fails after 0 (remain 100).
  const Case cases[] = {
      {40, "(none)", 60},       {100, "(none)", 0}, {101, " truncated file", 0},
      {-1, " corrupt file", 0}, {0, "(none)", 100}, {int64_t(1) << 32, " truncated file", 100},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(shown(in.seek(c.pos)), c.err) << c.pos;
    EXPECT_EQ(in.remain(), c.remain_after) << c.pos;
  }
  // The next steps trace the position: 40, then 42 after reading 2 bytes, then 92 after skipping
  // 50, which leaves 8, too few for a skip of 9.
  ASSERT_STREQ(shown(in.seek(40)), "(none)");
  unsigned char out[2];
  ASSERT_STREQ(shown(in.read(out, 2)), "(none)");
  EXPECT_EQ(out[0], 40);
  EXPECT_STREQ(shown(in.skip(50)), "(none)");
  EXPECT_EQ(in.tell(), 92);
  EXPECT_STREQ(shown(in.skip(9)), " truncated file");
}

// Records the pieces in which the base skip reads.
class Recording_Reader : public Data_Reader {
 public:
  // Sets only a count of bytes, with no data behind it, because read_raw never fills the buffer.
  explicit Recording_Reader(int n) { set_remain(n); }
  std::vector<int> pieces;

 protected:
  // Records each size it is asked for and always succeeds, which makes the base skip's pieces
  // visible.
  arc_error read_raw(void*, int n) override {
    pieces.push_back(n);
    return nullptr;
  }
};

TEST(DataReaders, BaseSkipReadsInPiecesOf512) {
  Recording_Reader in(2000);
  ASSERT_STREQ(shown(in.skip(1300)), "(none)");
  // 1300 bytes split into 512 + 512 + 276, and 2000 - 1300 leaves 700.
  EXPECT_EQ(in.pieces, (std::vector<int>{512, 512, 276}));
  EXPECT_EQ(in.remain(), 700);
}

TEST(DataReaders, SubsetAndRemainingReaders) {
  std::vector<unsigned char> bytes = counting_bytes(50);
  Mem_File_Reader file(bytes.data(), 50);
  Subset_Reader subset(&file, 20);
  EXPECT_EQ(subset.remain(), 20);
  unsigned char out[30];
  EXPECT_STREQ(shown(subset.read(out, 21)), " truncated file");
  ASSERT_STREQ(shown(subset.read(out, 20)), "(none)");
  EXPECT_EQ(out[19], 19);

  Subset_Reader longer(&file, 1000);  // only 30 are left in the file
  EXPECT_EQ(longer.remain(), 30);

  const unsigned char head[3] = {200, 201, 202};
  // The three head bytes come first, then the file from offset 20, where the subset's read left
  // it: 3 + 30 = 33.
  Remaining_Reader rest(head, 3, &file);
  EXPECT_EQ(rest.remain(), 33);
  ASSERT_STREQ(shown(rest.read(out, 5)), "(none)");
  EXPECT_EQ(out[0], 200);
  EXPECT_EQ(out[2], 202);
  EXPECT_EQ(out[3], 20);
  EXPECT_EQ(out[4], 21);
}

TEST(DataReaders, CallbackFileReaderPassesItsPositionAndErrors) {
  // fail_at is 40: the read from 30 to 37 comes out whole, and the next one, from 38, is expected
  // to fail without moving tell.
  Failing_Source source{counting_bytes(64), 40};
  Callback_File_Reader in(failing_read, 64, &source);
  unsigned char out[8];
  ASSERT_STREQ(shown(in.seek(30)), "(none)");
  ASSERT_STREQ(shown(in.read(out, 8)), "(none)");
  EXPECT_EQ(out[0], 30);
  EXPECT_STREQ(shown(in.read(out, 8)), " read/write error");
  EXPECT_EQ(in.tell(), 38);
}

// The test expects negative sizes to become empty readers rather than errors.
TEST(DataReaders, NegativeSizesGiveEmptyReaders) {
  unsigned char byte = 0;
  Mem_File_Reader in(&byte, -5);
  EXPECT_EQ(in.size(), 0);
  Callback_Reader callback(nullptr, -1, nullptr);
  EXPECT_EQ(callback.remain(), 0);
}

TEST(StdFileReader, OpensFilesAndRefusesWhatItCannotHold) {
  std::string path = write_temp("plain_64.bin", counting_bytes(64));
  Std_File_Reader in;
  ASSERT_STREQ(shown(in.open(path.c_str())), "(none)");
  EXPECT_EQ(in.size(), 64);
  EXPECT_STREQ(shown(in.seek(64)), "(none)");
  EXPECT_EQ(in.remain(), 0);
  EXPECT_STREQ(shown(in.seek(65)), " truncated file");
  ASSERT_STREQ(shown(in.seek(10)), "(none)");
  unsigned char out[4];
  ASSERT_STREQ(shown(in.read(out, 4)), "(none)");
  EXPECT_EQ(out[0], 10);

  // The expected errors differ by cause: a missing path gives "file not found", while opening
  // ARC_FIXTURES gives "read/write error".
  EXPECT_STREQ(shown(in.open((path + ".missing").c_str())), " file not found");
  EXPECT_STREQ(shown(in.open(ARC_FIXTURES)), " read/write error");

  // A sparse file just beyond the signed 32-bit range.
  std::string huge = write_temp("huge.bin", {});
  // truncate makes the file 2^31 + 10 bytes long without writing any data, and open is expected to
  // refuse a size that does not fit a signed 32-bit int.
  ASSERT_EQ(0, truncate(huge.c_str(), (off_t(1) << 31) + 10));
  EXPECT_STREQ(shown(in.open(huge.c_str())), " read/write error");
  unlink(huge.c_str());
}

}  // namespace
