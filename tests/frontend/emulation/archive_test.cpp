// A cartridge packed in each kind of file the player may have: it starts,
// and its battery save is named after the cartridge inside, so the save comes
// back at the next start.
#include <gtest/gtest.h>

#include <QFile>
#include <functional>

#include "core/system.h"
#include "devkit/archive_writers/archive_writers.h"
#include "tests/frontend/emulation/cart_fixture.h"

namespace {

using files_test::Bytes;

// One way of packing the cartridge: the file name under roms/, a function that wraps the cartridge
// bytes as a member of the given name, and the expected save name.
struct PackCase {
  const char* file;
  // The gzip and bzip2 cases pack a single stream and ignore the member name; their files are
  // named Quest.sms.gz and Quest.sms.bz2 instead.
  std::function<Bytes(const Bytes&, const std::string& member)> pack;
  const char* save;  // the battery save, under "sram/"
};

class ArchiveTest : public CartTest {};

TEST_F(ArchiveTest, PackedCartridgeStartsAndKeepsItsSaveByItsInnerName) {
  const PackCase cases[] = {
      {"pack.zip",
       [](const Bytes& b, const std::string& m) {
         return files_test::zip_archive({{m, b}});
       },
       "Quest.srm"},
      {"Quest.sms.gz", [](const Bytes& b, const std::string&) { return files_test::gzip_data(b); }, "Quest.srm"},
      {"pack.tar",
       [](const Bytes& b, const std::string& m) {
         return files_test::tar_image({{m, b}});
       },
       "Quest.srm"},
      {"pack.tar.gz",
       [](const Bytes& b, const std::string& m) {
         return files_test::gzip_data(files_test::tar_image({{m, b}}));
       },
       "Quest.srm"},
      {"Quest.sms.bz2", [](const Bytes& b, const std::string&) { return files_test::bzip2_data(b); }, "Quest.srm"},
      {"pack.tar.bz2",
       [](const Bytes& b, const std::string& m) {
         return files_test::bzip2_data(files_test::tar_image({{m, b}}));
       },
       "Quest.srm"},
  };
  for (const PackCase& c : cases) {
    SCOPED_TRACE(c.file);
    const QString rom = put(QStringLiteral("roms/") + c.file, c.pack(sram_game(), "Quest.sms"));
    // Two starts: cart RAM byte 0 reads 1 on the first and 2 on the second, which needs the save
    // written at unload to be found again under the same name.
    for (int start_number = 1; start_number <= 2; ++start_number) {
      ASSERT_TRUE(start(rom, "sms"));
      EXPECT_EQ(windows.title, QStringLiteral("Quest"));
      frames(2);
      EXPECT_EQ(cart_ram()[0], start_number);
      host->unload();
    }
    // Removing the save by the expected name checks that it was written there, and it leaves the
    // next case with no save to start from.
    ASSERT_TRUE(QFile::remove(in_base(QStringLiteral("sram/") + c.save)));
  }
}

TEST_F(ArchiveTest, GameGearMemberNamedSmsRunsAsAMasterSystemCartridge) {
  const QString rom = put(QStringLiteral("roms/pack.zip"), files_test::zip_archive({{"Port.sms", sram_game()}}));
  // Although Game Gear is asked for, the member's .sms extension decides the mode.
  ASSERT_TRUE(start(rom, "gg"));
  EXPECT_TRUE(System::unit1.runs_as_sms());
}

}  // namespace
