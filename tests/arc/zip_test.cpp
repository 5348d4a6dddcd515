/*
 * Tests the ZIP reader through the arc_* calls. It covers listing and the names it leaves out,
 * extraction with CRC, size and date checks, refused methods, the limit on the search for the end
 * record, positions and partial reads, and patched copies of stored.zip whose header fields hold
 * damaged or hostile values. Fields are found by searching for the standard ZIP record signatures
 * and then offsetting into the record's fixed layout. The payload tests build archives with
 * files_test::zip_archive from the devkit writers.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "devkit/archive_writers/archive_writers.h"
#include "tests/arc/arc_test_util.h"

namespace {

typedef std::vector<std::string> Names;

// Signatures of the central directory header, the local file header and the end of central
// directory record, stored little-endian in the file.
const uint32_t central_signature = 0x02014B50;
const uint32_t local_signature = 0x04034B50;
const uint32_t end_signature = 0x06054B50;

// Keeps the open error apart from the walk error. walk_err stays null when open already failed.
struct Listing {
  arc_error open_err = nullptr;
  arc_error walk_err = nullptr;
  std::vector<Entry_Info> entries;
};

Listing list(const std::string& path) {
  Listing l;
  Open_Archive a(path);
  if ((l.open_err = a.err)) return l;
  l.walk_err = walk(a.arc, &l.entries);
  return l;
}

// The lists show which entries walk leaves out: directories, and in hidden_unix.zip names that
// hidden_dos.zip still lists, such as __MACOSX/._a.sms, Icon\r and sub/.cfg. empty.zip lists
// nothing without an error.
TEST(Zip, ListsFilesAndPassesOverDirectoriesAndUnixHiddenNames) {
  const std::pair<const char*, Names> cases[] = {
      {"deflated.zip", {"a.sms", "b.sms"}},
      {"stored.zip", {"a.sms"}},
      {"dirs.zip", {"roms/a.sms"}},
      {"unix_dot.zip", {"a.sms"}},
      {"hidden_unix.zip", {"a.sms", "sub/c.sms"}},
      {"hidden_dos.zip", {"__MACOSX/._a.sms", "a.sms", "Icon\r", "sub/.cfg", "sub/c.sms"}},
      {"empty.zip", {}},
      {"comment_8170.zip", {"a.sms"}},
      {"descriptor.zip", {"a.sms"}},
  };
  for (const auto& [file, names] : cases) {
    Listing l = list(fixture(file));
    ASSERT_STREQ(shown(l.open_err), "(none)") << file;
    EXPECT_STREQ(shown(l.walk_err), "(none)") << file;
    EXPECT_EQ(names_of(l.entries), names) << file;
  }
}

TEST(Zip, EntriesComeOutWholeAndChecked) {
  const Bytes payload = read_file(fixture("a.payload"));
  for (const char* file : {"deflated.zip", "stored.zip", "dirs.zip", "descriptor.zip", "comment_8170.zip"}) {
    Open_Archive a(fixture(file));
    ASSERT_STREQ(shown(a.err), "(none)") << file;
    ASSERT_STREQ(shown(arc_stat_entry(a.arc)), "(none)");
    EXPECT_EQ(arc_entry_size(a.arc), payload.size()) << file;
    EXPECT_EQ(arc_entry_crc(a.arc), crc32(0, payload.data(), payload.size())) << file;
    // MS-DOS date and time: year - 1980 = 40 in bits 25 and up, month 1, day 2, hour 3, minute 4,
    // and seconds / 2 = 3. That is 2020-01-02 03:04:06.
    EXPECT_EQ(arc_entry_date(a.arc), (40u << 25 | 1 << 21 | 2 << 16 | 3 << 11 | 4 << 5 | 3)) << file;
    const void* data = nullptr;
    ASSERT_STREQ(shown(arc_entry_data(a.arc, &data)), "(none)") << file;
    EXPECT_EQ(0, std::memcmp(data, payload.data(), payload.size())) << file;
  }
}

// These entries open, list and stat normally. Both whole extraction and arc_read must then give
// the same error.
TEST(Zip, RefusedMethodsAndVersionsAreListedButNotExtracted) {
  const std::pair<const char*, const char*> cases[] = {
      {"method_BZip2.zip", " unsupported file feature; compression method"},
      {"method_LZMA.zip", " unsupported file feature; compression method"},
      {"method_Deflate64.zip", " unsupported file feature; compression method"},
      {"aes.zip", " unsupported file feature; compression method"},
      {"zipcrypto.zip", " corrupt file"},  // the flags are not read: the CRC fails
  };
  for (const auto& [file, err] : cases) {
    Open_Archive a(fixture(file));
    ASSERT_STREQ(shown(a.err), "(none)") << file;
    ASSERT_FALSE(arc_at_end(a.arc)) << file;
    ASSERT_STREQ(shown(arc_stat_entry(a.arc)), "(none)") << file;
    EXPECT_STREQ(arc_entry_name(a.arc), "a.sms") << file;
    const void* data = nullptr;
    EXPECT_STREQ(shown(arc_entry_data(a.arc, &data)), err) << file;
    unsigned char byte;
    EXPECT_STREQ(shown(arc_read(a.arc, &byte, 1)), err) << file;
  }
}

TEST(Zip, Zip64FieldsAreTakenAsTheyStand) {
  // The 32-bit directory offset of a ZIP64 end record is all ones.
  EXPECT_STREQ(shown(list(fixture("zip64.zip")).open_err), " corrupt file");
}

TEST(Zip, CommentsNearTheSearchLimit) {
  EXPECT_STREQ(shown(list(fixture("comment_8170.zip")).open_err), "(none)");
  // The end record is still found after an 8170-byte comment but not after a 12266-byte one, so
  // open reports "wrong file type".
  EXPECT_STREQ(shown(list(fixture("comment_12266.zip")).open_err), " wrong file type");
}

TEST(Zip, AFlippedByteIsCaughtByTheCrcAtTheEnd) {
  Bytes file = read_file(fixture("stored.zip"));
  // The local header's fixed part is 30 bytes, followed here by the 5-byte name and no extra
  // field.
  size_t data = find_signature(file, local_signature) + 30 + 5;  // after "a.sms"
  file[data + 4000] ^= 1;
  Open_Archive a(write_temp("flipped.zip", file));
  ASSERT_STREQ(shown(a.err), "(none)");
  unsigned char out[5000];
  // The flip at data offset 4000 does not stop the first 2500 bytes. The second read reaches the
  // end of the entry, where the CRC check fails.
  ASSERT_STREQ(shown(arc_read(a.arc, out, 2500)), "(none)");
  EXPECT_STREQ(shown(arc_read(a.arc, out, 2500)), " corrupt file");
}

TEST(Zip, PositionsAndPartialReads) {
  const Bytes payload = read_file(fixture("a.payload"));
  Open_Archive a(fixture("deflated.zip"));
  ASSERT_STREQ(shown(a.err), "(none)");
  std::vector<Entry_Info> entries;
  ASSERT_STREQ(shown(walk(a.arc, &entries)), "(none)");
  ASSERT_EQ(entries.size(), 2u);
  // Positions are the catalog offset plus 1, so the first entry sits at 1.
  EXPECT_EQ(entries[0].pos, 1);  // catalog offset + 1

  ASSERT_STREQ(shown(arc_seek_entry(a.arc, entries[1].pos)), "(none)");
  EXPECT_STREQ(arc_entry_name(a.arc), "b.sms");
  ASSERT_STREQ(shown(arc_seek_entry(a.arc, entries[0].pos)), "(none)");
  EXPECT_STREQ(arc_entry_name(a.arc), "a.sms");

  unsigned char part[100];
  ASSERT_STREQ(shown(arc_read(a.arc, part, 100)), "(none)");
  const void* whole = nullptr;
  // Extracting the whole entry after a partial read must not disturb the stream: the next arc_read
  // goes on from byte 100, and tell ends at 150.
  ASSERT_STREQ(shown(arc_entry_data(a.arc, &whole)), "(none)");
  EXPECT_EQ(0, std::memcmp(whole, payload.data(), payload.size()));
  ASSERT_STREQ(shown(arc_read(a.arc, part, 50)), "(none)");
  EXPECT_EQ(0, std::memcmp(part, payload.data() + 100, 50));
  EXPECT_EQ(arc_entry_tell(a.arc), 150);

  // Reading the rest in small pieces ends with the CRC check passing.
  ASSERT_STREQ(shown(arc_seek_entry(a.arc, entries[1].pos)), "(none)");
  unsigned char piece[7];
  // b.sms holds 3000 bytes: 428 pieces of 7 and a last piece of 4.
  for (int left = 3000; left > 0; left -= 7) {
    ASSERT_STREQ(shown(arc_read(a.arc, piece, left < 7 ? left : 7)), "(none)") << left;
  }
}

// Fields of stored.zip patched to what damaged or hostile archives hold.
struct Patch_Case {
  const char* what;
  void (*patch)(Bytes&);
  // Error expected from opening. Expected on success too, since every check compares against
  // "(none)".
  const char* open_err;
  // Error expected from extraction. "(no entry)" means the entry is expected to be skipped, so the
  // archive stands at its end; "" is never compared because open fails first.
  const char* data_err;
};

// Offset of the first record with the given signature.
size_t central(Bytes& b) { return find_signature(b, central_signature); }
size_t end_record(Bytes& b) { return find_signature(b, end_signature); }

// Offsets into the central header: 6 is the version needed, 10 the method (8 is deflate, 12
// bzip2), 20 the compressed size, 24 the uncompressed size, 28 the name length and 42 the local
// header offset. Offset 16 of the end record is the directory offset, and offset 28 of the local
// header at file start is its extra field length.
const Patch_Case patch_cases[] = {
    {"size far beyond the data", [](Bytes& b) { put_le32(b, central(b) + 24, 0x7FFFFFF0); }, "(none)", " corrupt file"},
    {"deflated size beyond any ratio",
     [](Bytes& b) {
       put_le16(b, central(b) + 10, 8);
       put_le32(b, central(b) + 24, 0x7FFFFFF0);
     },
     "(none)", " corrupt file"},
    {"size of 2^31 or more", [](Bytes& b) { put_le32(b, central(b) + 24, 0x80000000); }, "(none)", "(no entry)"},
    {"compressed size beyond the file", [](Bytes& b) { put_le32(b, central(b) + 20, 0xFFFFFFF0); }, "(none)",
     " corrupt file"},
    {"directory offset negative", [](Bytes& b) { put_le32(b, end_record(b) + 16, 0x80000000); }, " corrupt file", ""},
    {"directory offset past its end", [](Bytes& b) { put_le32(b, end_record(b) + 16, 0x7FFFFFFF); }, " corrupt file",
     ""},
    {"directory at the wrong place", [](Bytes& b) { put_le32(b, end_record(b) + 16, 3); }, " wrong file type", ""},
    {"name running past the directory", [](Bytes& b) { put_le16(b, central(b) + 28, 0xFFFF); }, " corrupt file", ""},
    {"local header far away", [](Bytes& b) { put_le32(b, central(b) + 42, 0xFFFFFF00); }, "(none)", " corrupt file"},
    {"local header missing", [](Bytes& b) { b[0] = 'X'; }, "(none)", " corrupt file"},
    {"local extra running past the data", [](Bytes& b) { put_le16(b, 28, 0xFFFF); }, "(none)", " corrupt file"},
    {"method bzip2", [](Bytes& b) { put_le16(b, central(b) + 10, 12); }, "(none)",
     " unsupported file feature; compression method"},
    {"version needed 2.1", [](Bytes& b) { put_le16(b, central(b) + 6, 21); }, "(none)",
     " unsupported file feature; compression method"},
    {"stored size above compressed", [](Bytes& b) { put_le32(b, central(b) + 24, 5001); }, "(none)", " corrupt file"},
};

TEST(Zip, DamagedAndHostileFields) {
  for (const Patch_Case& c : patch_cases) {
    // Each case patches a fresh copy, so the patches never add up.
    Bytes file = read_file(fixture("stored.zip"));
    c.patch(file);
    Listing l;
    Open_Archive a(write_temp("patched.zip", file));
    EXPECT_STREQ(shown(a.err), c.open_err) << c.what;
    if (a.err) continue;
    // An archive that opens but stands at its end skipped the patched entry, which is allowed only
    // for cases expecting "(no entry)".
    if (arc_at_end(a.arc)) {
      EXPECT_STREQ("(no entry)", c.data_err) << c.what;
      continue;
    }
    ASSERT_STREQ(shown(arc_stat_entry(a.arc)), "(none)") << c.what;
    const void* data = nullptr;
    EXPECT_STREQ(shown(arc_entry_data(a.arc, &data)), c.data_err) << c.what;
  }
}

// A deflated member whose data go on past the size the archive states: that
// size is a lie, not a member. The sizes and CRC can be patched to its first
// 32 KiB, or the compressed size alone cut (to 1,000 of 7,399 bytes, all of
// which the first read buffers). unzip -t and 7z t call both damaged.
TEST(Zip, AMemberThatRunsPastItsSizeIsDamaged) {
  const Bytes large = files_test::payload(65536, 7);
  const uint32_t part = 32768;
  Bytes first_part = files_test::zip_archive({{"a.sms", large}}, true);
  // In the local header and in the directory: the CRC, and 8 bytes on the size.
  for (size_t crc_field : {size_t(14), central(first_part) + 16}) {
    put_le32(first_part, crc_field, crc32(0, large.data(), part));
    put_le32(first_part, crc_field + 8, part);
  }
  Bytes compressed_cut = files_test::zip_archive({{"a.sms", files_test::payload(16384, 7)}}, true);
  // Checks that the real compressed size stays well under 8192 before it is cut to 1000.
  ASSERT_LT(le32_at(compressed_cut, central(compressed_cut) + 20), 8192u - 64);
  put_le32(compressed_cut, central(compressed_cut) + 20, 1000);
  for (const auto& [what, file] :
       {std::pair{"sizes of a first part", first_part}, std::pair{"compressed size cut", compressed_cut}}) {
    const std::string path = write_temp("past_size.zip", file);
    {
      Open_Archive a(path);
      ASSERT_STREQ(shown(a.err), "(none)") << what;
      ASSERT_STREQ(shown(arc_stat_entry(a.arc)), "(none)") << what;
      const void* data = nullptr;
      EXPECT_STREQ(shown(arc_entry_data(a.arc, &data)), " corrupt file") << what;
    }
    // Read in pieces, a piece finds it before the last one is handed out.
    Open_Archive a(path);
    ASSERT_STREQ(shown(arc_stat_entry(a.arc)), "(none)") << what;
    unsigned char piece[4096];
    arc_error err = nullptr;
    // Reads at most 4096 bytes at a time until the stated size is used up or a read fails, for
    // example 8 pieces for 32768.
    for (uint32_t left = arc_entry_size(a.arc); left > 0 && !err; left -= std::min<uint32_t>(left, sizeof piece)) {
      err = arc_read(a.arc, piece, std::min<uint32_t>(left, sizeof piece));
    }
    EXPECT_STREQ(shown(err), " corrupt file") << what;
  }
}

TEST(Zip, TooShortOrUnsignedFilesAreNoZip) {
  // The end of central directory record alone takes 22 bytes, so 21 bytes cannot hold one, and
  // 4000 bytes of 'x' hold no end signature.
  const Bytes short_file(21, 0);
  const Bytes no_end(4000, 'x');
  for (const Bytes& bytes : {short_file, no_end}) {
    EXPECT_STREQ(shown(list(write_temp("bad.zip", bytes)).open_err), " wrong file type");
  }
}

}  // namespace
