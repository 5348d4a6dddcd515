/*
 * Tests the RAR reader through the arc interface, on sample archives under the test ROM directory
 * and on stored archives built in memory by build_rar and build_rar5. Listing tests walk an
 * archive and compare the names of entries that can be extracted; extraction tests step to a named
 * entry, stat it, read it whole and check its size and CRC-32. Built archives vary file-header
 * flags, checksums and how header sizes are written. Damaged copies (flipped bytes, cuts, failing
 * reads) must end in an error or in contents equal to the sound archive's. contents_of reads a
 * whole archive into a map by name and gives an empty map on any refusal.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "lib/arc/Blake2sp.h"
#include "tests/arc/arc_test_util.h"
#include "tests/arc/rar_builder.h"

namespace {

// Entry names in archive order.
typedef std::vector<std::string> Names;

// Sample archives live under the archives directory of VANTREL_TESTROMS.
std::string testrom(const std::string& name) { return std::string(VANTREL_TESTROMS) + "/archives/" + name; }

// Deterministic bytes for built members; seed 1 gives 1 at i = 0, 8 at i = 1 and 1 + 224 + 1 = 226
// at i = 32, where i >> 5 first adds 1.
Bytes payload(size_t size, unsigned char seed) {
  Bytes b(size);
  for (size_t i = 0; i < size; ++i) b[i] = static_cast<unsigned char>(seed + i * 7 + (i >> 5));
  return b;
}

// A sample archive, the error expected at open, and the names a full walk should list when it
// opens.
struct Rom_Case {
  const char* file;
  const char* open_err;
  Names names;
};

// Encrypted or unextractable entries are left out of listings, while encrypted headers refuse the
// whole archive at open.
TEST(Rar, ListsOnlyWhatCanBeExtracted) {
  const Rom_Case cases[] = {
      {"rar.rar", "(none)", {"test.txt", "testlink", "testdir/test.txt"}},
      {"rar_compress_normal.rar",
       "(none)",
       {"LibarchiveAddingTest.html", "testlink", "testdir/test.txt", "testdir/LibarchiveAddingTest.html"}},
      {"rar_windows.rar", "(none)", {"testdir/test.txt", "test.txt", "testshortcut.lnk"}},
      {"rar_subblock.rar", "(none)", {"test.txt"}},
      {"rar_noeof.rar", "(none)", {"test.txt"}},
      {"rar_unicode.rar",
       "(none)",
       {"表だよ/新しいフォルダ/新規テキスト ドキュメント.txt", "表だよ/漢字長いファイル名long-filename-in-漢字.txt",
        "表だよ/ファイル", "abcdefghijklmnopqrsテスト.txt"}},
      {"rar_encryption_data.rar", "(none)", {}},
      {"rar_encryption_partially.rar", "(none)", {"bar.txt"}},
      {"rar4_solid_encrypted.rar", "(none)", {}},
      {"rar_encryption_header.rar", " unsupported file feature; RAR encryption not supported", {}},
      {"rar5_stored.rar", "(none)", {"helloworld.txt"}},
      {"rar5_solid.rar",
       "(none)",
       {"test.bin", "test1.bin", "test2.bin", "test3.bin", "test4.bin", "test5.bin", "test6.bin"}},
  };
  for (const Rom_Case& c : cases) {
    Open_Archive a(testrom(c.file));
    EXPECT_STREQ(shown(a.err), c.open_err) << c.file;
    // An archive refused at open has no entries to walk.
    if (a.err) continue;
    std::vector<Entry_Info> entries;
    EXPECT_STREQ(shown(walk(a.arc, &entries)), "(none)") << c.file;
    EXPECT_EQ(names_of(entries), c.names) << c.file;
  }
}

// One named entry to extract, with its expected size, CRC of the contents and error from reading
// it whole.
struct Extract_Case {
  const char* file;
  const char* name;
  uint32_t size;
  // RAR 5 cases set listed_crc false, so the entry is expected to report CRC 0 while the contents
  // are still checked against crc.
  uint32_t crc;  // of the contents; RAR 5 entries show no CRC of their own
  const char* err;
  bool listed_crc = true;
};

// Every compression the RAR decoders meet, each checked against the CRC in
// its header.
TEST(Rar, ExtractsEveryMethodCheckedByCrc) {
  // rar_invalid1.rar is the one case expected to fail on reading its data.
  const Extract_Case cases[] = {
      {"rar.rar", "testdir/test.txt", 20, 0xbec8a242, "(none)"},
      {"rar_compress_normal.rar", "LibarchiveAddingTest.html", 20111, 0x5e05a663, "(none)"},
      {"rar_compress_best.rar", "testdir/LibarchiveAddingTest.html", 20111, 0x5e05a663, "(none)"},
      {"rar_filter.rar", "bsdcat.exe", 204288, 0x4db10349, "(none)"},
      {"rar_multi_lzss_blocks.rar", "multi_lzss_blocks_test.txt", 20131111, 0x6ba21570, "(none)"},
      {"rar_ppmd_lzss_conversion.rar", "ppmd_lzss_conversion_test.txt", 241647978, 0xf72b4477, "(none)"},
      {"rar_unicode.rar", "abcdefghijklmnopqrsテスト.txt", 16, 0x15b6d005, "(none)"},
      {"rar_windows.rar", "testshortcut.lnk", 441, 0x5b5cd737, "(none)"},
      {"rar_encryption_partially.rar", "bar.txt", 16, 0xcd90e2be, "(none)"},
      {"rar_invalid1.rar", "test", 3, 0xf007732d, " corrupt file"},
      {"rar5_stored.rar", "helloworld.txt", 29, 0x95a043b4, "(none)", false},
      {"rar5_solid.rar", "test6.bin", 4096, 0x36a448ff, "(none)", false},
      {"rar5_solid.rar", "test.bin", 1200, 0x7cca70cd, "(none)", false},
  };
  for (const Extract_Case& c : cases) {
    Open_Archive a(testrom(c.file));
    ASSERT_STREQ(shown(a.err), "(none)") << c.file;
    // Steps through entries until the name matches; any error from next ends the test.
    while (!arc_at_end(a.arc) && std::string(arc_entry_name(a.arc)) != c.name) {
      ASSERT_STREQ(shown(arc_next_entry(a.arc)), "(none)") << c.file;
    }
    // Reaching the end means the named entry was never found.
    ASSERT_FALSE(arc_at_end(a.arc)) << c.file;
    ASSERT_STREQ(shown(arc_stat_entry(a.arc)), "(none)");
    EXPECT_EQ(arc_entry_size(a.arc), c.size) << c.file;
    EXPECT_EQ(arc_entry_crc(a.arc), c.listed_crc ? c.crc : 0) << c.file;
    const void* data = nullptr;
    EXPECT_STREQ(shown(arc_entry_data(a.arc, &data)), c.err) << c.file;
    // A failed read may leave data null, and then there are no contents to check.
    if (!data) continue;
    // The CRC covers the expected size, so a short or long entry fails here too.
    EXPECT_EQ(crc32(0, static_cast<const Bytef*>(data), c.size), c.crc) << c.file;
  }
}

// Only archives with Unicode names carry a wide name; a plain archive gives null.
TEST(Rar, UnicodeNamesComeWithTheirWideForm) {
  Open_Archive a(testrom("rar_unicode.rar"));
  ASSERT_STREQ(shown(a.err), "(none)");
  // Checked before building the u16string, since constructing one from null would be undefined.
  ASSERT_NE(arc_entry_wide_name(a.arc), nullptr);
  EXPECT_EQ(std::u16string(arc_entry_wide_name(a.arc)), u"表だよ/新しいフォルダ/新規テキスト ドキュメント.txt");
  Open_Archive plain(testrom("rar.rar"));
  EXPECT_EQ(arc_entry_wide_name(plain.arc), nullptr);
}

// A built archive's members and the names a walk should list.
struct Built_Case {
  const char* what;
  std::vector<Rar_Member> members;
  Names names;
};

TEST(Rar, HeaderFlagsOfStoredArchives) {
  // Two payloads of different sizes, so each listed entry can be matched to its bytes by name.
  const Bytes a = payload(5000, 1);
  const Bytes b = payload(300, 2);
  // Backslashes become slashes; directories, split, encrypted and too-large members, and members
  // whose unp_ver is 12 or 37 are left out, while the solid flag and a large flag with a high size
  // of 0 are still listed.
  const Built_Case cases[] = {
      {"plain and backslash names", {{"a.sms", a}, {"roms\\b.sms", b}}, {"a.sms", "roms/b.sms"}},
      {"directory", {{"roms", {}, rar_directory}, {"roms\\b.sms", b}}, {"roms/b.sms"}},
      {"split before", {{"a.sms", a, rar_split_before}, {"b.sms", b}}, {"b.sms"}},
      {"split after", {{"a.sms", a, rar_split_after}, {"b.sms", b}}, {"b.sms"}},
      {"encrypted", {{"a.sms", a, rar_encrypted}, {"b.sms", b}}, {"b.sms"}},
      {"too old", {{"a.sms", a, 0, 12}, {"b.sms", b}}, {"b.sms"}},
      {"too new", {{"a.sms", a, 0, 37}, {"b.sms", b}}, {"b.sms"}},
      {"4 GiB or more", {{"a.sms", a, rar_large, 20, 1}, {"b.sms", b}}, {"b.sms"}},
      {"large flag, small size", {{"a.sms", a, rar_large}}, {"a.sms"}},
      {"solid flag", {{"a.sms", a}, {"b.sms", b, rar_solid}}, {"a.sms", "b.sms"}},
      {"nothing extractable", {{"a.sms", a, rar_encrypted}, {"b.sms", b, rar_split_after}}, {}},
  };
  // Each member's stored bytes follow its header, so listed entries can be read back.
  for (const Built_Case& c : cases) {
    Open_Archive arc(write_temp("built.rar", build_rar(c.members)));
    ASSERT_STREQ(shown(arc.err), "(none)") << c.what;
    std::vector<Entry_Info> entries;
    EXPECT_STREQ(shown(walk(arc.arc, &entries)), "(none)") << c.what;
    EXPECT_EQ(names_of(entries), c.names) << c.what;
    // Everything listed extracts to the bytes stored.
    ASSERT_STREQ(shown(arc_rewind(arc.arc)), "(none)");
    for (const Entry_Info& e : entries) {
      ASSERT_STREQ(shown(arc_seek_entry(arc.arc, e.pos)), "(none)") << c.what;
      ASSERT_STREQ(shown(arc_stat_entry(arc.arc)), "(none)");
      const void* data = nullptr;
      ASSERT_STREQ(shown(arc_entry_data(arc.arc, &data)), "(none)") << c.what << " " << e.name;
      // Any listed name other than a.sms (b.sms or roms/b.sms) holds payload b.
      const Bytes& expected = e.name == "a.sms" ? a : b;
      // Size must match the expected payload before the memcmp over its length.
      ASSERT_EQ(e.size, expected.size());
      EXPECT_EQ(0, std::memcmp(data, expected.data(), expected.size())) << c.what;
    }
  }
}

TEST(Rar, DamagedStoredArchives) {
  const Bytes a = payload(5000, 1);
  // Stored FILE_CRC is the complement of the real one.
  Rar_Member bad_crc{"a.sms", a};
  bad_crc.bad_crc = true;
  {
    Open_Archive arc(write_temp("bad_crc.rar", build_rar({bad_crc})));
    ASSERT_STREQ(shown(arc.err), "(none)");
    const void* data = nullptr;
    ASSERT_STREQ(shown(arc_stat_entry(arc.arc)), "(none)");
    // Stat passes, and the mismatch shows only once the data is read.
    EXPECT_STREQ(shown(arc_entry_data(arc.arc, &data)), " corrupt file");
  }
  // A size field of almost 2 GiB over 5,000 stored bytes: refused without
  // taking the memory the field asks for.
  Rar_Member oversized{"a.sms", a};
  // Unpacked size field near 2 GiB over 5000 stored bytes.
  oversized.claimed_size = 0x7FFFFFF0;
  {
    Open_Archive arc(write_temp("oversized.rar", build_rar({oversized})));
    ASSERT_STREQ(shown(arc.err), "(none)");
    ASSERT_STREQ(shown(arc_stat_entry(arc.arc)), "(none)");
    // The claimed size is reported as is; only reading the data refuses it.
    EXPECT_EQ(arc_entry_size(arc.arc), 0x7FFFFFF0u);
    const void* data = nullptr;
    EXPECT_STREQ(shown(arc_entry_data(arc.arc, &data)), " corrupt file");
  }
  Rar_Member bad_header{"b.sms", a};
  // The second member's header CRC is wrong, so walking to it fails.
  bad_header.bad_header_crc = true;
  {
    Open_Archive arc(write_temp("bad_header.rar", build_rar({{"a.sms", a}, bad_header})));
    ASSERT_STREQ(shown(arc.err), "(none)");
    EXPECT_STREQ(shown(arc_next_entry(arc.arc)), " corrupt file");
    // After that failure the archive reports its end rather than a further entry.
    EXPECT_TRUE(arc_at_end(arc.arc));
  }
  // The main header's locked-headers flag is refused at open with the encryption message.
  EXPECT_STREQ(shown(Open_Archive(write_temp("locked.rar", build_rar({{"a.sms", a}}, rar_main_locked_headers))).err),
               " unsupported file feature; RAR encryption not supported");
  // 100 bytes without the RAR signature.
  EXPECT_STREQ(shown(Open_Archive(write_temp("not.rar", Bytes(100, 'x'))).err), " wrong file type");
  // Cut anywhere: an error or a shorter listing, never a fault.
  Bytes whole = build_rar({{"a.sms", a}, {"b.sms", a}});
  // Cuts every 613 bytes, starting from an empty file.
  for (size_t length = 0; length < whole.size(); length += 613) {
    Open_Archive arc(write_temp("cut.rar", Bytes(whole.begin(), whole.begin() + length)));
    // A cut in the signature or main header may be refused at open.
    if (arc.err) continue;
    std::vector<Entry_Info> entries;
    (void)walk(arc.arc, &entries);
    // A cut archive never lists more than the two members built.
    EXPECT_LE(entries.size(), 2u);
  }
}

TEST(Rar, WholeEntryIntoABufferOfItsSizeOrInTwoHalves) {
  const Bytes a = payload(5000, 1);
  Open_Archive arc(write_temp("halves.rar", build_rar({{"a.sms", a}, {"b.sms", payload(10, 3)}})));
  ASSERT_STREQ(shown(arc.err), "(none)");
  Bytes out(5000);
  // One read the size of the entry fills it whole.
  ASSERT_STREQ(shown(arc_read(arc.arc, out.data(), 5000)), "(none)");
  EXPECT_EQ(out, a);
  ASSERT_STREQ(shown(arc_rewind(arc.arc)), "(none)");
  ASSERT_STREQ(shown(arc_read(arc.arc, out.data(), 2500)), "(none)");
  // A second read continues where the first half stopped.
  ASSERT_STREQ(shown(arc_read(arc.arc, out.data() + 2500, 2500)), "(none)");
  EXPECT_EQ(out, a);
  // Position of the first entry, kept to seek back after moving on.
  arc_pos_t first = arc_entry_pos(arc.arc);
  ASSERT_STREQ(shown(arc_next_entry(arc.arc)), "(none)");
  EXPECT_STREQ(arc_entry_name(arc.arc), "b.sms");
  ASSERT_STREQ(shown(arc_seek_entry(arc.arc, first)), "(none)");
  // Seeking restores the entry's name as well as its place.
  EXPECT_STREQ(arc_entry_name(arc.arc), "a.sms");
}

// Whatever read fails, the error text is the reader's own rather than a parse error.
TEST(Rar, AFailingReaderGivesItsOwnText) {
  // fail_at starts at 0 and is set before each open.
  Failing_Source source{build_rar({{"a.sms", payload(5000, 1)}, {"b.sms", payload(300, 2)}}), 0};
  // In the built layout, 10 lands in the main header, 60 and 3000 in a.sms's stored bytes and 5100
  // in b.sms's.
  for (int fail_at : {10, 60, 3000, 5100}) {
    source.fail_at = fail_at;
    Callback_File_Reader in(failing_read, static_cast<long>(source.bytes.size()), &source);
    std::unique_ptr<arc_t> arc(arc_rar_kind.create());
    arc_error err = arc->open(&in, "fail.rar");
    if (!err) {
      while (!err && !arc->done()) err = arc->next();
      // After the walk, rewind, stat and data force a read of stored bytes, reaching the later
      // failure points.
      if (!err) {
        err = arc->rewind();
        const void* data = nullptr;
        if (!err) err = arc->stat();
        if (!err) err = arc->data(&data);
      }
    }
    // Every path through the steps above ends in the read error.
    EXPECT_STREQ(shown(err), " read/write error") << fail_at;
  }
}

// Each entry's contents by name, read whole; the empty map when the archive
// or an entry is refused.
std::map<std::string, Bytes> contents_of(const std::string& path) {
  // Map keys come from the entry's C-string name, so a name with a NUL is cut at the NUL.
  std::map<std::string, Bytes> contents;
  Open_Archive a(path);
  // A refused archive gives the empty map, like a refused entry.
  if (a.err) return {};
  for (; !arc_at_end(a.arc); arc_next_entry(a.arc)) {
    const void* data = nullptr;
    // Any stat or data error empties the whole result, so partial contents never count as read.
    if (arc_stat_entry(a.arc) || arc_entry_data(a.arc, &data)) return {};
    const auto* bytes = static_cast<const unsigned char*>(data);
    // Copies the entry's bytes by its reported size.
    contents[arc_entry_name(a.arc)] = Bytes(bytes, bytes + arc_entry_size(a.arc));
  }
  return contents;
}

// A flipped byte anywhere in a RAR 5 archive is refused or changes nothing
// read; a member stored without compression once played as garbage.
TEST(Rar, EveryFlippedByteOfARar5ArchiveIsRefusedOrHarmless) {
  struct Case {
    const char* file;
    // data_start and data_size bound the stored member's bytes; 0 and 0 for the solid archive make
    // that check never apply.
    size_t data_start, data_size;  // of the stored member, if one
  };
  for (const Case& c : {Case{"rar5_stored.rar", 72, 29}, Case{"rar5_solid.rar", 0, 0}}) {
    const Bytes whole = read_file(testrom(c.file));
    // Reference contents from the undamaged file; they must not be empty, or later checks would
    // prove nothing.
    const std::map<std::string, Bytes> sound = contents_of(testrom(c.file));
    ASSERT_FALSE(sound.empty()) << c.file;
    // Every byte of the file in turn is XORed with 0x55.
    for (size_t at = 0; at < whole.size(); ++at) {
      Bytes damaged = whole;
      damaged[at] ^= 0x55;
      const std::map<std::string, Bytes> read = contents_of(write_temp("flipped.rar", damaged));
      // Whatever still reads must match the sound contents; sound.at throws and fails the test for
      // a name the sound archive lacks.
      for (const auto& [name, bytes] : read) EXPECT_EQ(bytes, sound.at(name)) << c.file << " byte " << at;
      // A flip inside the stored data must make the whole archive refused.
      if (at >= c.data_start && at < c.data_start + c.data_size) {
        EXPECT_TRUE(read.empty()) << c.file << " byte " << at;
      }
    }
  }
  Bytes damaged = read_file(testrom("rar5_stored.rar"));
  // Byte 80 lies inside the stored member's bytes 72 to 100.
  damaged[80] ^= 1;
  Open_Archive a(write_temp("flipped.rar", damaged));
  ASSERT_STREQ(shown(a.err), "(none)");
  ASSERT_STREQ(shown(arc_stat_entry(a.arc)), "(none)");
  const void* data = nullptr;
  EXPECT_STREQ(shown(arc_entry_data(a.arc, &data)), " corrupt file");
  // A second request still fails rather than giving the bad bytes.
  EXPECT_STREQ(shown(arc_entry_data(a.arc, &data)), " corrupt file") << "asked again";
}

// Stored RAR 5 members with each kind of checksum a header can hold: sound
// data read right, a flipped byte refused, whichever checksum caught it.
TEST(Rar, StoredRar5MembersAreCheckedByCrcOrBlake2) {
  // Payload of the checked member, the second in each built archive.
  const Bytes a = payload(5000, 3);
  struct Case {
    const char* what;
    bool crc, blake2;
    const char* damaged;  // what a flipped data byte gives
  };
  // Each checksum kind alone, both, or neither; with neither, a flipped byte reads without error.
  const Case cases[] = {
      {"CRC-32", true, false, " corrupt file"},
      {"BLAKE2sp", false, true, " corrupt file"},
      {"both", true, true, " corrupt file"},
      {"none", false, false, "(none)"},  // nothing to check it by
  };
  for (const Case& c : cases) {
    // A first member precedes game.sms, so reaching it takes one next and the checksums are found
    // past another header.
    const Bytes whole = build_rar5({{"first.sms", payload(700, 9)}, {"game.sms", a, c.crc, c.blake2}});
    for (bool flip : {false, true}) {
      Bytes bytes = whole;
      // The end block is 8 bytes, so game.sms's data ends 8 bytes from the end and this flips its
      // byte 2498.
      if (flip) bytes[bytes.size() - 10 - a.size() / 2] ^= 0x20;
      Open_Archive arc(write_temp("built5.rar", bytes));
      ASSERT_STREQ(shown(arc.err), "(none)") << c.what;
      ASSERT_STREQ(shown(arc_next_entry(arc.arc)), "(none)") << c.what;
      ASSERT_STREQ(arc_entry_name(arc.arc), "game.sms") << c.what;
      ASSERT_STREQ(shown(arc_stat_entry(arc.arc)), "(none)");
      const void* data = nullptr;
      const arc_error err = arc_entry_data(arc.arc, &data);
      EXPECT_STREQ(shown(err), flip ? c.damaged : "(none)") << c.what << (flip ? ", flipped" : "");
      // Contents are compared only for the sound copy that read without error.
      if (!err && !flip) {
        EXPECT_EQ(0, std::memcmp(data, a.data(), a.size())) << c.what;
      }
    }
  }
}

// Hand-made RAR 5 archives whose headers a walk for the checksums once lost
// track of, though libarchive reads them: a name holding a NUL byte (which
// libarchive's name ends at), a header's size written in 4 or 5 bytes (a
// longer form of a small number). A stored member read whole is sound, and
// one with a flipped data byte is refused.
TEST(Rar, StoredRar5MembersAreCheckedWhateverTheirHeadersHold) {
  // Two payloads: the member before, and the one whose data gets flipped.
  const Bytes first = payload(700, 9), game = payload(5000, 3);
  // Explicit lengths keep the NUL inside each name.
  const std::string nul_game("game.sms\0.txt", 13), nul_first("first\0.sms", 10);
  struct Case {
    const char* what;
    std::string first_name, game_name;
    unsigned main_width, first_width, game_width;
  };
  // Each case alters one header: a NUL in one name, or one header size written in 4 or 5 bytes.
  const Case cases[] = {
      {"a NUL in the checked member's name", "first.sms", nul_game, 0, 0, 0},
      {"a NUL in the name of the member before", nul_first, "game.sms", 0, 0, 0},
      {"the main header's size in 4 bytes", "first.sms", "game.sms", 4, 0, 0},
      {"the main header's size in 5 bytes", "first.sms", "game.sms", 5, 0, 0},
      {"the header size of the member before in 4 bytes", "first.sms", "game.sms", 0, 4, 0},
      {"the checked member's header size in 5 bytes", "first.sms", "game.sms", 0, 0, 5},
  };
  for (const Case& c : cases) {
    // Both members keep the default CRC-32 check.
    Rar5_Member one{c.first_name, first}, two{c.game_name, game};
    one.size_width = c.first_width;
    two.size_width = c.game_width;
    // main_width sets how many bytes the main header's size takes.
    const Bytes whole = build_rar5({one, two}, c.main_width);
    const std::map<std::string, Bytes> sound = contents_of(write_temp("headers5.rar", whole));
    // Expected keys go through c_str(), so they are cut at the NUL just as contents_of's keys are;
    // "game.sms\0.txt" becomes "game.sms".
    EXPECT_EQ(sound, (std::map<std::string, Bytes>{{c.first_name.c_str(), first}, {c.game_name.c_str(), game}}))
        << c.what;
    Bytes flipped = whole;
    // As above, byte 2498 of game.sms's data.
    flipped[flipped.size() - 10 - game.size() / 2] ^= 0x20;
    Open_Archive arc(write_temp("headers5.rar", flipped));
    ASSERT_STREQ(shown(arc.err), "(none)") << c.what;
    // One next reaches game.sms, the member whose data was flipped.
    ASSERT_STREQ(shown(arc_next_entry(arc.arc)), "(none)") << c.what;
    ASSERT_STREQ(shown(arc_stat_entry(arc.arc)), "(none)") << c.what;
    const void* data = nullptr;
    EXPECT_STREQ(shown(arc_entry_data(arc.arc, &data)), " corrupt file") << c.what << ", flipped";
  }
}

// BLAKE2sp, which RAR 5 keeps in place of CRC-32 when asked, against
// digests made by Python's hashlib (blake2s with the tree parameters).
TEST(Rar, Blake2spDigests) {
  // Sizes sit at and around 64 and 512, the edges of BLAKE2s blocks and of the eight lanes'
  // 512-byte stripes, plus longer inputs.
  const struct {
    size_t size;
    const char* digest;
  } cases[] = {
      {0, "dd0e891776933f43c7d032b08a917e25741f8aa9a12c12e1cac8801500f2ca4f"},
      {1, "a6b9eecc25227ad788c99d3f236debc8da408849e9a5178978727a81457f7239"},
      {64, "0bad93672c935b9c1486f1212e487fa2d82d867018fec42e2f1782340543fa6e"},
      {65, "ee06c07c71b21eb316276c1cede596682c95f083811679e3792395b3673d8dfc"},
      {511, "a9dd5c5780d5dfcbb3b1726ad9891a7d7641accffd4eb1da3c576fc683724f4f"},
      {512, "3c96430f05f5cc70ea6d2f164202c8c967b8e480c34ce4d6e7bdc2e2fca6e6ef"},
      {513, "142b24865988e2bef283f242f949e36739fc15969e3aecafd36085c80c92e7f6"},
      {1000, "818cf944b30bcfbe1c81db2b41ddd817f2e91545388e20f0a82e92e58f99f258"},
      {4103, "bdb248f11f74f0df491a3cbe30e64ab6be39cf4b9c3e877fdf37f7dfa1db2721"},
  };
  for (const auto& c : cases) {
    Bytes data(c.size);
    // The payload pattern with seed 0.
    for (size_t i = 0; i < c.size; ++i) data[i] = static_cast<unsigned char>(i * 7 + (i >> 5));
    unsigned char digest[32];
    blake2sp(data.data(), data.size(), digest);
    std::string hex;
    // Lower-case hex, high nibble first, to compare with the digest strings.
    for (unsigned char b : digest) hex += "0123456789abcdef"[b >> 4], hex += "0123456789abcdef"[b & 15];
    EXPECT_EQ(hex, c.digest) << c.size;
  }
}

}  // namespace
