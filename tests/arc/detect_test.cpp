/*
 * Checks how the archive layer picks a kind: from a name's ending, from a 4-byte header signature,
 * from both when a file is opened, and which kinds it refuses outright.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/arc/arc_test_util.h"

namespace {

std::string kind_extension(const arc_kind* kind) { return kind ? kind->extension : "(refused)"; }

// The table shows the match is case-insensitive and goes by the last extension only. An unknown
// ending or no extension gives the plain-file kind with an empty extension, and refused endings
// give a null kind.
TEST(ArcDetect, KindFromName) {
  const std::pair<const char*, const char*> cases[] = {
      {"game.ZIP", ".zip"},    {"game.zip", ".zip"},
      {"a.tar.gz", ".gz"},     {"a.Gz", ".gz"},
      {"a.bin", ""},           {"", ""},
      {"a.tgz", ""},           {"a.lzh", "(refused)"},
      {"a.bz2", "(refused)"},  {"a.z", "(refused)"},
      {"a.sitx", "(refused)"}, {"a.rar", ".rar"},
      {"a.7z", ".7z"},         {"zip", ""},
  };
  for (const auto& [name, extension] : cases) {
    EXPECT_EQ(kind_extension(arc_type_for_name(name)), extension) << name;
  }
}

TEST(ArcDetect, HeaderSignatures) {
  const std::pair<Bytes, const char*> cases[] = {
      {{0x37, 0x7A, 0xBC, 0xAF}, ".7z"},  {{0x41, 0x72, 0x43, 0x01}, ".arc"}, {{0x4D, 0x53, 0x43, 0x46}, ".cab"},
      {{0x50, 0x4B, 0x03, 0x04}, ".zip"}, {{0x50, 0x4B, 0x05, 0x06}, ".zip"}, {{0x52, 0x61, 0x72, 0x21}, ".rar"},
      {{0x52, 0x45, 0x7E, 0x5E}, ".rar"}, {{0x53, 0x49, 0x54, 0x21}, ".sit"}, {{0x5A, 0x4F, 0x4F, 0x20}, ".zoo"},
      {{0x42, 0x5A, 0x68, 0x39}, ".bz2"}, {{0x1F, 0x8B, 0x08, 0x00}, ".gz"},  {{0x60, 0xEA, 0x00, 0x00}, ".arj"},
      {{0x00, 0x00, 0x2D, 0x6C}, ".lha"}, {{0x50, 0x4B, 0x01, 0x02}, ""},     {{0x1F, 0x8B, 0x2D, 0x6C}, ".gz"},
      {{0x00, 0x00, 0x00, 0x00}, ""},
  };
  // A header with no known signature gives an empty extension.
  for (const auto& [header, extension] : cases) {
    EXPECT_STREQ(arc_header_extension(header.data()), extension) << extension;
  }
}

TEST(ArcDetect, NameEndings) {
  EXPECT_TRUE(arc_has_extension("x", ""));
  EXPECT_TRUE(arc_has_extension("", ""));
  // A name shorter than the ending does not match, while an empty ending matches any name.
  EXPECT_FALSE(arc_has_extension("z", ".z"));
  EXPECT_TRUE(arc_has_extension("A.TAR.GZ", ".gz"));
  EXPECT_FALSE(arc_has_extension("a.gzip", ".gz"));
}

struct File_Case {
  const char* name;
  Bytes contents;
  const char* kind;  // extension of the kind opened, or the error
};

// Fills up to size with 0x11, so only the head can match a signature.
Bytes padded(Bytes head, size_t size) {
  head.resize(size, 0x11);
  return head;
}

TEST(ArcDetect, OpensByNameAndContents) {
  const Bytes zip_file = read_file(fixture("deflated.zip"));
  const Bytes gzip_file = read_file(fixture("image.sms.gz"));
  const File_Case cases[] = {
      {"game.ZIP", zip_file, ".zip"},
      {"game.bin", zip_file, ".zip"},
      {"zip_head.bin", padded({0x50, 0x4B, 0x03, 0x04}, 15), ""},
      {"bzip_head.bin", padded({0x42, 0x5A, 0x68, 0x39}, 64), " wrong file type"},
      {"game.tgz", gzip_file, ".gz"},
      {"rar_named.rar", padded({0x52, 0x61, 0x72, 0x21}, 64), " wrong file type"},
      {"rar_inside.bin", read_file(VANTREL_TESTROMS "/archives/rar.rar"), ".rar"},
      {"plain.sms", padded({}, 1000), ""},
  };
  // Contents win over a misleading name, so game.bin holding a ZIP opens as .zip. A 15-byte head
  // still opens as a plain file, and a head of a refused or unreadable kind fails with wrong file
  // type.
  for (const File_Case& c : cases) {
    std::string path = write_temp(c.name, c.contents);
    Open_Archive a(path);
    if (a.err) {
      EXPECT_STREQ(a.err, c.kind) << c.name;
      EXPECT_EQ(a.arc, nullptr);
    } else {
      EXPECT_STREQ(arc_kind_extension(arc_kind_of(a.arc)), c.kind) << c.name;
    }
  }
}

TEST(ArcDetect, RefusedNamesAreNeverRead) {
  arc_t* arc = nullptr;
  // A refused name is turned down before the path is looked at, so the missing folder does not
  // turn the result into file not found.
  EXPECT_STREQ(shown(arc_open_path(&arc, "/no/such/folder/game.lzh")), " wrong file type");
  EXPECT_EQ(arc, nullptr);
  EXPECT_STREQ(shown(arc_open_path(&arc, "/no/such/folder/game.bin")), " file not found");
  // A folder passes the name check and fails only when it is read.
  EXPECT_STREQ(shown(arc_open_path(&arc, ARC_FIXTURES)), " read/write error");
  EXPECT_STREQ(shown(arc_open_as(&arc, "x", nullptr)), " wrong file type");
}

TEST(ArcDetect, KindsTableAndPreparation) {
  const arc_kind* const* kinds = arc_kind_list();
  std::string order;
  for (; *kinds; ++kinds) order += std::string("[") + arc_kind_name(*kinds) + "]";
  EXPECT_EQ(order, "[7-zip archive][gzipped file][RAR archive][ZIP archive][file]");
  // Preparing the kinds twice succeeds both times.
  EXPECT_STREQ(shown(arc_init_kinds()), "(none)");
  EXPECT_STREQ(shown(arc_init_kinds()), "(none)");
}

}  // namespace
