/*
 * Checks RomDatabase's built-in lists and its lookup. It checks each list's length and first and
 * last entries, that digest matching ignores letter case and needs the full digest, and that when
 * an appended entry duplicates an earlier one the first still wins.
 */
#include <gtest/gtest.h>

#include "core/codes.h"
#include "core/rom_database.h"

namespace {

TEST(RomDatabase, BuiltInListsHaveTheirCountsAndEnds) {
  const struct {
    RomDatabase::List list;
    std::size_t count;
    const char* first;
    int first_value;
    const char* last;
    int last_value;
  } cases[] = {
      {RomDatabase::BiosImage, 10, "24A519C53F67B00640D0048EF7089105", Region::Japan,
       "672E104C3BE3A238301ACEFFC3B23FD6", Region::Japan},
      {RomDatabase::BatteryRam, 24, "B0C35BC53AB7C184D34E5624F69AAD24", 128, "ABDEF9E89D2963C70C5573D37EDD9D9D", 32768},
      {RomDatabase::GameGearAsSms, 27, "290056BCB4303D3C53EA7B6AA2A268A7", 0, "C68B86706784801EFF53A4CA4500FF21", 0},
      {RomDatabase::ExtraRam, 3, "D047C10D6B27CF34CCB66340A089523A", 8192, "E97C20B86EA73248CC7AED602D46C3A4", 8192},
      {RomDatabase::Glasses3d, 12, "A20798B12481284F77CEE67CE5E25F2B", 0, "882DC10B0792BE579A745C3F38010642", 0},
      {RomDatabase::Pal, 18, "09202BC26FCF19EBD3FFCBD80E23ED9D", 0, "C59388F474B2500983315536687D230F", 0},
      {RomDatabase::WorkRamFill, 2, "752ED6CC6A06185A443FB1F84ACF8B6A", 0xF0, "31957C960E103BD95982405093B49CE8", 0xF0},
      {RomDatabase::Mapper, 2, "21B563031BB035F117D15DC53F406C2D", MapperKind::Sg1000,
       "4EA64E3B2AD57EF7531890583C51DE30", MapperKind::FourPak},
  };
  // A default-constructed database already holds the built-in lists.
  const RomDatabase db;
  for (const auto& c : cases) {
    // entries keeps list order, so front and back are the first and last stored entries.
    const auto& entries = db.entries(c.list);
    ASSERT_EQ(entries.size(), c.count) << c.list;
    EXPECT_EQ(entries.front().digest, c.first);
    EXPECT_EQ(entries.front().value, c.first_value);
    EXPECT_EQ(entries.back().digest, c.last);
    EXPECT_EQ(entries.back().value, c.last_value);
  }
}

TEST(RomDatabase, LookupIgnoresCaseAndTakesTheFirstMatch) {
  RomDatabase db;
  // The computed digest is lower case; the lists are stored upper case.
  EXPECT_EQ(db.find(RomDatabase::BatteryRam, "9540516e463958e7c24ddb0a92c9d329"), 32768);
  // A BIOS-image entry's value is a Region, read back through the same find.
  EXPECT_EQ(db.find(RomDatabase::BiosImage, "4187d96beaf36385e681a3cf3bd1663d"), Region::Europe);
  // A digest listed on one list is not found on another; find then yields a value that tests
  // false.
  EXPECT_FALSE(db.find(RomDatabase::Pal, "4187d96beaf36385e681a3cf3bd1663d"));
  // With one digit missing this is only a prefix of the list's first entry, and it does not match.
  EXPECT_FALSE(db.find(RomDatabase::Pal, "09202BC26FCF19EBD3FFCBD80E23ED9"));  // one digit short

  // The two appended entries differ only in letter case, so they count as the same digest.
  db.append(RomDatabase::ExtraRam, {"0123456789abcdef0123456789abcdef", 1024});
  db.append(RomDatabase::ExtraRam, {"0123456789ABCDEF0123456789ABCDEF", 2048});
  // Lookup stops at the first match, so the earlier 1024 wins over the 2048 appended after it.
  EXPECT_EQ(db.find(RomDatabase::ExtraRam, "0123456789abcdef0123456789abcdef"), 1024);
}

}  // namespace
