/*
 * Tests the gzip reader through the arc interface on a fixture image and on damaged or joined
 * copies of it written to temporary files. The helper take opens a path, then stats the entry,
 * then reads it whole, and stops at the first failing stage, so each test can see which stage
 * refused the file. Cases cover the trailer's CRC and length, how names lose their .gz ending,
 * files that only look like gzip, concatenated members with zero padding, a caller's size limit
 * read from a source that fails, and rewinding mid-read.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <memory>
#include <string>

#include "devkit/archive_writers/archive_writers.h"
#include "tests/arc/arc_test_util.h"

namespace {

// Unpacked size the fixture image must report; also the span its CRC is recomputed over.
const uint32_t image_size = 262144;

// What one take gives: the first error met stays set, and every field after that stage keeps its
// default (empty name, zero size and CRC, no contents).
struct Gzip_Entry {
  arc_error open_err = nullptr;
  arc_error stat_err = nullptr;
  arc_error data_err = nullptr;
  std::string name;
  uint32_t size = 0;
  uint32_t crc = 0;
  Bytes contents;
};

Gzip_Entry take(const std::string& path) {
  Gzip_Entry e;
  Open_Archive a(path);
  // The assignment inside each condition records the error and returns at the first failing stage,
  // leaving later errors null.
  if ((e.open_err = a.err)) return e;
  if ((e.stat_err = arc_stat_entry(a.arc))) return e;
  e.name = arc_entry_name(a.arc);
  e.size = arc_entry_size(a.arc);
  e.crc = arc_entry_crc(a.arc);
  const void* data = nullptr;
  if ((e.data_err = arc_entry_data(a.arc, &data))) return e;
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  // Copies exactly the reported size while the archive is still open, so contents and size always
  // agree.
  e.contents.assign(bytes, bytes + e.size);
  return e;
}

TEST(Gzip, AnImageComesOutWholeWithTheTrailersCrc) {
  const Bytes file = read_file(fixture("image.sms.gz"));
  std::string path = write_temp("image.sms.gz", file);
  Gzip_Entry e = take(path);
  ASSERT_STREQ(shown(e.data_err), "(none)");
  // The entry name is the temp path minus its three-character ending.
  EXPECT_EQ(e.name, path.substr(0, path.size() - 3));
  EXPECT_EQ(e.size, image_size);
  // A gzip member ends with CRC-32 then the unpacked length, both little-endian, so the CRC starts
  // 8 bytes before the end.
  EXPECT_EQ(e.crc, le32_at(file, file.size() - 8));
  // Recomputed over the contents, so the reported CRC must match the data as well as the trailer.
  EXPECT_EQ(crc32(0, e.contents.data(), image_size), e.crc);
}

TEST(Gzip, NamesLoseTheirGzEndingInAnyCase) {
  const Bytes file = read_file(fixture("image.sms.gz"));
  // Upper-case .GZ is still stripped, only the last ending leaves image.tar.gz, and .tgz keeps its
  // whole name.
  const std::pair<const char*, const char*> cases[] = {
      {"image.GZ", "image"}, {"image.tar.gz", "image.tar"}, {"image.tgz", "image.tgz"}};
  for (const auto& [name, entry] : cases) {
    std::string path = write_temp(name, file);
    Gzip_Entry e = take(path);
    ASSERT_STREQ(shown(e.stat_err), "(none)") << name;
    // write_temp puts the file in a directory; the expected name keeps that prefix up to the last
    // slash and appends the entry name.
    EXPECT_EQ(e.name, path.substr(0, path.rfind('/') + 1) + entry);
  }
}

// A .gz name alone does not make gzip data: without the full magic the file's own bytes are the
// entry.
TEST(Gzip, PlainBytesNamedGzAreTheirOwnEntry) {
  Bytes plain(1000, 'p');
  plain[0] = 0x1F;  // half the magic is no gzip data
  // A one-byte file holding only the first magic byte.
  const Bytes one = {0x1F};
  for (const Bytes& bytes : {plain, one}) {
    Gzip_Entry e = take(write_temp("plain.gz", bytes));
    ASSERT_STREQ(shown(e.data_err), "(none)");
    EXPECT_EQ(e.size, bytes.size());
    // No trailer to take a CRC from, so the reported CRC is zero.
    EXPECT_EQ(e.crc, 0u);
    EXPECT_EQ(e.contents, bytes);
  }
}

TEST(Gzip, DamageAndHostileTrailers) {
  const Bytes file = read_file(fixture("image.sms.gz"));
  // Offset of the 8-byte trailer: CRC-32 at trailer, unpacked length at trailer + 4.
  const size_t trailer = file.size() - 8;
  struct Case {
    const char* what;
    Bytes bytes;
    const char* stat_err;
    const char* data_err;
  };
  // First half of the compressed bytes followed by the real trailer, so the stream ends early
  // under a sound-looking trailer.
  Bytes cut(file.begin(), file.begin() + file.size() / 2);
  cut.insert(cut.end(), file.begin() + trailer, file.end());
  Bytes huge = file;
  // The last byte of the file is the length's top byte (little-endian); 0x80 sets the length's top
  // bit.
  huge[file.size() - 1] = 0x80;
  Bytes oversized = file;
  // A length near 2 GiB over a fixture that unpacks to 262144 bytes.
  put_le32(oversized, trailer + 4, 0x7FFFFFF0);
  Bytes flipped = file;
  // One bit changed a third of the way in, inside the compressed data.
  flipped[file.size() / 3] ^= 0x40;
  Bytes header = file;
  header[2] = 9;  // no such compression method
  Bytes short_length = file;
  // A length of 32768, short of the 262144 the data unpacks to.
  put_le32(short_length, trailer + 4, 32768);
  Bytes wrong_crc = file;
  // Low bit of the trailer's CRC flipped.
  wrong_crc[trailer] ^= 1;
  Bytes then_garbage = file;
  // Three bytes after the member that begin no new member.
  then_garbage.insert(then_garbage.end(), {'x', 'y', 'z'});
  Bytes zeros_then_member = file;
  // 512 zeros and then a whole second member: zeros count as padding only at the very end, so this
  // is refused.
  zeros_then_member.insert(zeros_then_member.end(), 512, 0);
  zeros_then_member.insert(zeros_then_member.end(), file.begin(), file.end());
  Bytes later_member_flipped = file;
  // A sound member followed by the damaged copy, so only the second member is bad.
  later_member_flipped.insert(later_member_flipped.end(), flipped.begin(), flipped.end());
  Bytes later_member_cut = file;
  // A sound member followed by the first half of another.
  later_member_cut.insert(later_member_cut.end(), file.begin(), file.begin() + file.size() / 2);
  // The whole file is inflated to learn its size, so damage shows at stat.
  const Case cases[] = {
      {"cut short", cut, " corrupt file", ""},
      {"length with top bit", huge, " corrupt file", ""},
      {"length the data cannot hold", oversized, " corrupt file", ""},
      {"flipped data byte", flipped, " corrupt file", ""},
      {"bad header", header, " corrupt file", ""},
      {"length short of the data", short_length, " corrupt file", ""},
      {"CRC of other data", wrong_crc, " corrupt file", ""},
      {"garbage after the member", then_garbage, " corrupt file", ""},
      {"a member after zero padding", zeros_then_member, " corrupt file", ""},
      {"a damaged later member", later_member_flipped, " corrupt file", ""},
      {"a later member cut short", later_member_cut, " corrupt file", ""},
  };
  // Every case must open; the damage shows at stat, as the note above the table says.
  for (const Case& c : cases) {
    Gzip_Entry e = take(write_temp("damaged.gz", c.bytes));
    ASSERT_STREQ(shown(e.open_err), "(none)") << c.what;
    EXPECT_STREQ(shown(e.stat_err), c.stat_err) << c.what;
    // Data is checked only when stat passes, which none of the listed cases expects.
    if (!e.stat_err) {
      EXPECT_STREQ(shown(e.data_err), c.data_err) << c.what;
    }
  }
  // The magic makes gzip data however short the file: cut inside its header,
  // it is damaged, not an image of its first bytes.
  for (size_t length = 2; length < 18; ++length) {
    // From 2 bytes, the magic alone, up to 17: short files with the magic are corrupt gzip rather
    // than plain entries.
    Gzip_Entry e = take(write_temp("short.gz", Bytes(file.begin(), file.begin() + length)));
    EXPECT_STREQ(shown(e.stat_err), " corrupt file") << length;
  }
  // Wherever the file ends, the reader answers with an error, not a crash.
  for (size_t length = 18; length < file.size(); length += file.size() / 7) {
    // Cuts every seventh of the file from byte 18; an error at either stage passes.
    Gzip_Entry e = take(write_temp("truncated.gz", Bytes(file.begin(), file.begin() + length)));
    EXPECT_TRUE(e.stat_err || e.data_err) << length;
  }
}

// What cat a.gz b.gz and gzip's own concatenation give: every member, one
// after another, as gunzip gives them; zero bytes padding the end are no data.
TEST(Gzip, AllMembersReadAsOneStream) {
  // Fixture read raw for joining into multi-member files.
  const Bytes image = read_file(fixture("image.sms.gz"));
  const Bytes small = read_file(fixture("a.payload"));
  // Members made from a.payload's bytes and from no bytes, to join with the fixture.
  const Bytes small_gz = files_test::gzip_data(small);
  const Bytes empty_gz = files_test::gzip_data({});
  // Expected image bytes, as the reader unpacks the single-member fixture.
  const Bytes unpacked = [&] {
    Gzip_Entry whole = take(fixture("image.sms.gz"));
    return whole.contents;
  }();
  // Concatenates byte strings in the order given.
  const auto joined = [](std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  };
  struct Case {
    const char* what;
    Bytes file;
    Bytes contents;
  };
  // Each file joins whole members, so its expected contents join their unpacked bytes in the same
  // order; trailing zeros add nothing.
  const Case cases[] = {
      {"two members", joined({image, small_gz}), joined({unpacked, small})},
      {"the same member twice", joined({image, image}), joined({unpacked, unpacked})},
      {"an empty member between", joined({small_gz, empty_gz, small_gz}), joined({small, small})},
      {"zero padding", joined({image, Bytes(1000, 0)}), unpacked},
      {"zero padding after two members", joined({small_gz, image, Bytes(20000, 0)}), joined({small, unpacked})},
  };
  for (const Case& c : cases) {
    Gzip_Entry e = take(write_temp("members.gz", c.file));
    EXPECT_STREQ(shown(e.stat_err), "(none)") << c.what;
    EXPECT_STREQ(shown(e.data_err), "(none)") << c.what;
    EXPECT_EQ(e.size, c.contents.size()) << c.what;
    // The reported CRC covers all members' bytes together, not the trailer of any one member.
    EXPECT_EQ(e.crc, crc32(0, c.contents.data(), c.contents.size())) << c.what;
    EXPECT_TRUE(e.contents == c.contents) << c.what;
  }
}

// A few megabytes of gzip can inflate to gigabytes. Given the caller's
// limit, the reader inflates one byte past it and no more: the file comes
// from a source that fails past its first 64 KiB, where measuring all of the
// 2 GiB would read its 2 MB.
TEST(Gzip, MeasuringStopsOneBytePastTheCallersLimit) {
  // Caller's limit on unpacked size, in bytes.
  const int limit = 100000;
  struct Case {
    const char* what;
    Bytes file;
    int size;
    const char* data_err;
  };
  // Size reads limit + 1 whenever the data goes past the limit, and data then fails; exactly the
  // limit reads in full.
  const Case cases[] = {
      {"2 GiB of zeros", files_test::gzip_zeros(std::uint64_t(2) << 30), limit + 1, " exceeded limitation"},
      {"one byte past the limit", files_test::gzip_zeros(limit + 1), limit + 1, " exceeded limitation"},
      {"the limit exactly", files_test::gzip_zeros(limit), limit, "(none)"},
  };
  for (const Case& c : cases) {
    // Reads past 64 KiB fail, so the 2 GiB case passes only if inflating stops soon after the
    // limit.
    Failing_Source source{c.file, 64 * 1024};
    Callback_File_Reader in(failing_read, static_cast<long>(c.file.size()), &source);
    std::unique_ptr<arc_t> arc(arc_gz_kind.create());
    ASSERT_STREQ(shown(arc->open(&in, "zeros.gz")), "(none)") << c.what;
    // Set after open and before stat, since stat is where the size is measured.
    arc->limit_entry_size(limit);
    ASSERT_STREQ(shown(arc->stat()), "(none)") << c.what;
    // limit + 1 is the cap: it marks over the limit, while the exact limit means the entry fits.
    EXPECT_EQ(arc->size(), c.size) << c.what;
    const void* data = nullptr;
    EXPECT_STREQ(shown(arc->data(&data)), c.data_err) << c.what;
  }
}

TEST(Gzip, RewindStartsDecompressionAgain) {
  Open_Archive a(fixture("image.sms.gz"));
  ASSERT_STREQ(shown(a.err), "(none)");
  // Two equal buffers, so the reads before and after rewind cover the same 1300 bytes.
  unsigned char first[1300], again[1300];
  ASSERT_STREQ(shown(arc_read(a.arc, first, sizeof first)), "(none)");
  ASSERT_STREQ(shown(arc_rewind(a.arc)), "(none)");
  ASSERT_STREQ(shown(arc_read(a.arc, again, sizeof again)), "(none)");
  // After rewind, decompression starts from the first byte again.
  EXPECT_EQ(0, std::memcmp(first, again, sizeof first));

  // The whole entry after a partial read; reading then goes on where it was.
  const void* whole = nullptr;
  // The whole entry can be asked for mid-read and starts at byte 0.
  ASSERT_STREQ(shown(arc_entry_data(a.arc, &whole)), "(none)");
  EXPECT_EQ(0, std::memcmp(whole, first, sizeof first));
  ASSERT_STREQ(shown(arc_read(a.arc, again, 10)), "(none)");
  // The next read gives bytes 1300 to 1309, continuing from where the stream stood before the
  // whole-entry request.
  EXPECT_EQ(0, std::memcmp(again, static_cast<const unsigned char*>(whole) + 1300, 10));
}

}  // namespace
