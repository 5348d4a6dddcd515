/*
 * Tests the plain-file extractor, which shows any file as a single entry. It also tests the base
 * class's default walking and seeking, through a small extractor that counts its rewinds and
 * steps.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <string>

#include "lib/arc/Binary_Extractor.h"
#include "tests/arc/arc_test_util.h"

namespace {

// Bytes hold i modulo 256, since iota on unsigned char wraps: 300 bytes run 0..255, then 0..43.
Bytes counting_bytes(int n) {
  Bytes bytes(n);
  std::iota(bytes.begin(), bytes.end(), 0);
  return bytes;
}

TEST(BinaryExtractor, APlainFileIsOneEntryNamedLikeIt) {
  std::string path = write_temp("plain_1000.bin", counting_bytes(1000));
  Open_Archive a(path);
  ASSERT_STREQ(shown(a.err), "(none)");
  ASSERT_FALSE(arc_at_end(a.arc));
  ASSERT_STREQ(shown(arc_stat_entry(a.arc)), "(none)");
  EXPECT_EQ(arc_entry_name(a.arc), path);
  EXPECT_EQ(arc_entry_size(a.arc), 1000u);
  EXPECT_EQ(arc_entry_date(a.arc), 0u);
  EXPECT_EQ(arc_entry_crc(a.arc), 0u);
  EXPECT_EQ(arc_entry_wide_name(a.arc), nullptr);
  EXPECT_EQ(arc_entry_pos(a.arc), 1);
  ASSERT_STREQ(shown(arc_next_entry(a.arc)), "(none)");
  EXPECT_TRUE(arc_at_end(a.arc));
  ASSERT_STREQ(shown(arc_rewind(a.arc)), "(none)");
  EXPECT_FALSE(arc_at_end(a.arc));
}

TEST(BinaryExtractor, ReadingGoesOnWhereItStoodAfterTakingTheWholeEntry) {
  std::string path = write_temp("plain_300.bin", counting_bytes(300));
  Open_Archive a(path);
  ASSERT_STREQ(shown(a.err), "(none)");
  unsigned char out[100];
  ASSERT_STREQ(shown(arc_read(a.arc, out, 100)), "(none)");
  EXPECT_EQ(arc_entry_tell(a.arc), 100);
  const void* whole = nullptr;
  // Taking the whole entry leaves the read position at 100, as the next read shows.
  ASSERT_STREQ(shown(arc_entry_data(a.arc, &whole)), "(none)");
  EXPECT_EQ(0, std::memcmp(whole, counting_bytes(300).data(), 300));
  ASSERT_STREQ(shown(arc_read(a.arc, out, 50)), "(none)");
  EXPECT_EQ(out[0], 100);
  EXPECT_EQ(out[49], 149);
  EXPECT_EQ(arc_entry_tell(a.arc), 150);
  // 150 bytes are left, so asking for 151 fails.
  EXPECT_STREQ(shown(arc_read(a.arc, out, 151)), " truncated file");
}

TEST(BinaryExtractor, OpenedAsPlainAMissingFileShowsAtStat) {
  arc_t* arc = nullptr;
  // The plain kind opens without touching the file, and the missing file shows only when stat
  // reads it.
  ASSERT_STREQ(shown(arc_open_as(&arc, "/no/such/file.sms", &arc_bin_kind)), "(none)");
  EXPECT_STREQ(shown(arc_stat_entry(arc)), " file not found");
  arc_close(arc);
  // Closing null is accepted.
  arc_close(nullptr);
}

// Three entries through the base walk, counting what the walk asks of it.
class Counting_Extractor : public arc_t {
 public:
  Counting_Extractor() : arc_t(&arc_bin_kind) {}
  int rewinds = 0;
  int steps = 0;

 protected:
  arc_error open_path() override { return rewind_entries(); }
  // Going back always passes through here, which resets to entry 0 and shows its information.
  arc_error rewind_entries() override {
    ++rewinds;
    entry_ = 0;
    return show();
  }
  arc_error next_entry() override {
    ++steps;
    ++entry_;
    return show();
  }
  // Every byte of entry k is 'a' + k, so the third entry reads cccccc.
  arc_error extract_bytes(void* out, int n) override {
    std::memset(out, 'a' + entry_, n);
    return nullptr;
  }

 private:
  // Entry k is named names[k] with size 4 + k, so three has size 6; past the third entry nothing
  // is set.
  arc_error show() {
    static const char* const names[] = {"one", "two", "three"};
    if (entry_ < 3) {
      set_name(names[entry_]);
      set_info(4 + entry_);
    }
    return nullptr;
  }
  int entry_ = 0;
};

TEST(ExtractorBase, DefaultSeekRewindsOnlyWhenGoingBack) {
  Counting_Extractor arc;
  ASSERT_STREQ(shown(arc.open("x")), "(none)");
  arc_pos_t first = arc.tell_arc();
  ASSERT_STREQ(shown(arc.next()), "(none)");
  arc_pos_t second = arc.tell_arc();
  EXPECT_EQ(second, first + 1);
  ASSERT_STREQ(shown(arc.next()), "(none)");
  arc_pos_t third = arc.tell_arc();

  arc.rewinds = arc.steps = 0;
  // Going back from the third entry to the first costs one rewind and no steps.
  ASSERT_STREQ(shown(arc.seek_arc(first)), "(none)");
  EXPECT_STREQ(arc.name(), "one");
  EXPECT_EQ(arc.rewinds, 1);
  EXPECT_EQ(arc.steps, 0);

  arc.rewinds = arc.steps = 0;
  // Going forward two entries costs two steps and no rewind.
  ASSERT_STREQ(shown(arc.seek_arc(third)), "(none)");
  EXPECT_STREQ(arc.name(), "three");
  EXPECT_EQ(arc.rewinds, 0);
  EXPECT_EQ(arc.steps, 2);

  // Taking an entry whole goes through the extractor's bytes.
  ASSERT_STREQ(shown(arc.stat()), "(none)");
  const void* data = nullptr;
  ASSERT_STREQ(shown(arc.data(&data)), "(none)");
  EXPECT_EQ(0, std::memcmp(data, "cccccc", 6));
  ASSERT_STREQ(shown(arc.next()), "(none)");
  EXPECT_TRUE(arc.done());
}

}  // namespace
