/*
 * Tests the 7z archive reader through the arc_* entry calls and the helpers in arc_test_util.h. It
 * covers listing solid, non-solid, stored and data-encrypted archives, seeking to entries by
 * position in any order, partial reads, and the errors given by encrypted headers, flipped or cut
 * files and a source that fails. Each archive is opened through Open_Archive, whose err holds the
 * error from opening.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/arc/arc_test_util.h"

namespace {

typedef std::vector<std::string> Names;

// Folders are left out of the walk, and encrypted_data.7z lists normally, because only its file
// data is encrypted.
TEST(SevenZip, ListsFilesAndPassesOverFolders) {
  const std::pair<const char*, Names> cases[] = {
      {"solid.7z", {"a.sms", "dir/b.sms", "dir/ünï.sms"}},
      {"nonsolid.7z", {"a.sms", "dir/b.sms", "dir/ünï.sms"}},
      {"copy.7z", {"a.sms"}},
      {"encrypted_data.7z", {"a.sms"}},
  };
  for (const auto& [file, names] : cases) {
    Open_Archive a(fixture(file));
    ASSERT_STREQ(shown(a.err), "(none)") << file;
    std::vector<Entry_Info> entries;
    EXPECT_STREQ(shown(walk(a.arc, &entries)), "(none)") << file;
    EXPECT_EQ(names_of(entries), names) << file;
  }
}

TEST(SevenZip, EntriesOfOneBlockComeOutInAnyOrder) {
  const Bytes payload = read_file(fixture("a.payload"));
  for (const char* file : {"solid.7z", "nonsolid.7z"}) {
    Open_Archive a(fixture(file));
    ASSERT_STREQ(shown(a.err), "(none)");
    std::vector<Entry_Info> entries;
    ASSERT_STREQ(shown(walk(a.arc, &entries)), "(none)");
    ASSERT_EQ(entries.size(), 3u);
    // Folders hold positions too: the files come after the two of them.
    EXPECT_EQ(entries[0].pos, 3);
    // Entry 2 is visited both first and last, which makes the reader go back within a block after
    // extracting other entries. Entry 1 holds 3000 bytes that differ from the payload, so its
    // contents are not compared.
    for (int i : {2, 0, 1, 2}) {
      ASSERT_STREQ(shown(arc_seek_entry(a.arc, entries[i].pos)), "(none)") << file;
      ASSERT_STREQ(shown(arc_stat_entry(a.arc)), "(none)");
      EXPECT_EQ(arc_entry_name(a.arc), entries[i].name);
      const void* data = nullptr;
      ASSERT_STREQ(shown(arc_entry_data(a.arc, &data)), "(none)") << file << " " << i;
      if (i != 1) {
        EXPECT_EQ(0, std::memcmp(data, payload.data(), payload.size())) << file << " " << i;
      }
    }
    EXPECT_EQ(entries[1].size, 3000u);
    unsigned char part[10];
    // After whole-entry extraction, seeking back and calling arc_read must still give the entry's
    // first bytes.
    ASSERT_STREQ(shown(arc_seek_entry(a.arc, entries[0].pos)), "(none)");
    ASSERT_STREQ(shown(arc_read(a.arc, part, 10)), "(none)");
    EXPECT_EQ(0, std::memcmp(part, payload.data(), 10));
  }
}

TEST(SevenZip, FirstPositionSeeksToTheFirstFile) {
  Open_Archive a(fixture("copy.7z"));
  ASSERT_STREQ(shown(a.err), "(none)");
  // Right after open the archive already stands on the first file, at position 1, and one step
  // past it reaches the end.
  EXPECT_EQ(arc_entry_pos(a.arc), 1);
  ASSERT_STREQ(shown(arc_seek_entry(a.arc, 1)), "(none)");
  EXPECT_STREQ(arc_entry_name(a.arc), "a.sms");
  ASSERT_STREQ(shown(arc_next_entry(a.arc)), "(none)");
  EXPECT_TRUE(arc_at_end(a.arc));
}

TEST(SevenZip, DamageEncryptionAndCuts) {
  Open_Archive headers(fixture("encrypted_headers.7z"));
  // Encrypted headers are refused when the archive opens. Encrypted data still opens and can be
  // stat-ed, and the refusal only comes when the data are extracted.
  EXPECT_STREQ(shown(headers.err), " unsupported file feature");
  {
    Open_Archive data(fixture("encrypted_data.7z"));
    ASSERT_STREQ(shown(data.err), "(none)");
    const void* out = nullptr;
    ASSERT_STREQ(shown(arc_stat_entry(data.arc)), "(none)");
    EXPECT_STREQ(shown(arc_entry_data(data.arc, &out)), " unsupported file feature");
  }
  // A flipped data byte of a stored entry is caught by its CRC.
  Bytes copy = read_file(fixture("copy.7z"));
  // The 7z start header takes 32 bytes, so this flips byte 2500 of the stored data that follow it.
  copy[32 + 2500] ^= 1;
  {
    Open_Archive flipped(write_temp("flipped.7z", copy));
    ASSERT_STREQ(shown(flipped.err), "(none)");
    const void* out = nullptr;
    ASSERT_STREQ(shown(arc_stat_entry(flipped.arc)), "(none)");
    EXPECT_STREQ(shown(arc_entry_data(flipped.arc, &out)), " corrupt file");
  }
  const Bytes solid = read_file(fixture("solid.7z"));
  // Dropping the last 40 bytes damages the headers at the end, which gives "corrupt file", while
  // 100 bytes of 'x' lack the signature and give "wrong file type".
  EXPECT_STREQ(shown(Open_Archive(write_temp("cut.7z", Bytes(solid.begin(), solid.end() - 40))).err), " corrupt file");
  EXPECT_STREQ(shown(Open_Archive(write_temp("not.7z", Bytes(100, 'x'))).err), " wrong file type");
  // Every prefix, from empty upward in steps of 97 bytes, must fail to open with some error.
  for (size_t length = 0; length < solid.size(); length += 97) {
    Open_Archive cut(write_temp("cut.7z", Bytes(solid.begin(), solid.begin() + length)));
    EXPECT_NE(cut.err, nullptr) << length;
  }
}

TEST(SevenZip, AFailingReaderGivesItsOwnText) {
  Failing_Source source{read_file(fixture("solid.7z")), 0};
  // The failure is moved from the signature to later reads. Whichever step of open, stat or data
  // hits it, the reader's "read/write error" must come through unchanged instead of being reported
  // as corruption.
  for (int fail_at : {4, 100, 1600}) {
    source.fail_at = fail_at;
    Callback_File_Reader in(failing_read, static_cast<long>(source.bytes.size()), &source);
    std::unique_ptr<arc_t> arc(arc_7z_kind.create());
    arc_error err = arc->open(&in, "fail.7z");
    const void* data = nullptr;
    if (!err) err = arc->stat();
    if (!err) err = arc->data(&data);
    EXPECT_STREQ(shown(err), " read/write error") << fail_at;
  }
}

}  // namespace
