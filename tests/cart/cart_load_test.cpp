// The cartridge load through the facade: digest, database lists, detection,
// header strip and the RAM the cartridge carries. No real image's digest can
// be made, so each case appends the digest of its own assembled image to the
// unit's database and runs the real lookups on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "core/md5.h"
#include "tests/support/harness.h"

namespace {

constexpr std::uint32_t k32k = 32 * 1024;

System& unit() { return harness::unit(); }

std::string digest_of(const std::vector<std::uint8_t>& image) { return Md5::hex_digest(image.data(), image.size()); }

// The probe program, its size and one byte (outside the program and the
// header) varied so that every case has a digest of its own.
std::vector<std::uint8_t> probe(std::uint32_t size, std::uint8_t variant) {
  auto image = harness::fixture("cart_probe", size);
  image[std::min<std::uint32_t>(size, k32k) - 0x100] = variant;
  return image;
}

// The database keeps views of its digests: they live as long as the test program.
void list(const std::vector<std::uint8_t>& image, RomDatabase::List which, int value = 0) {
  static std::deque<std::string> digests;
  digests.push_back(digest_of(image));
  unit().cart.database.append(which, {digests.back(), value});
}

enum class Load { Sms, GameGear, GameGearSmsMode, Sg1000 };

void load(std::vector<std::uint8_t>& image, Load how) {
  const auto size = std::uint32_t(image.size());
  switch (how) {
    case Load::Sms: Emulator::load_sms(image.data(), size); break;
    case Load::GameGear: Emulator::load_gg(image.data(), size, LoadMode::Normal); break;
    case Load::GameGearSmsMode: Emulator::load_gg(image.data(), size, LoadMode::SmsMode); break;
    case Load::Sg1000: Emulator::load_sg1000(image.data(), size); break;
  }
}

class CartLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    harness::install_callbacks();
    Emulator::set_region(Region::Auto);
  }
  void TearDown() override {
    Emulator::unload();
    Emulator::set_region(Region::Usa);
  }
};

TEST_F(CartLoad, DatabaseListsThroughTheRealLookup) {
  constexpr int kNone = -1;
  const struct {
    const char* name;
    Load how;
    int list;  // RomDatabase::List, or kNone for an unlisted image
    int value;
    int mapper, region;
    std::uint32_t battery;
    std::uint8_t battery_fill;
    std::uint32_t extra;
    bool game_3d, as_sms;
    std::uint8_t work_fill;
  } rows[] = {
      {"unlisted Master System", Load::Sms, kNone, 0, MapperKind::Sega, Region::Usa, 8192, 0x00, 0, false, false, 0},
      {"unlisted SG-1000: no battery RAM", Load::Sg1000, kNone, 0, MapperKind::Sg1000, Region::Japan, 0, 0, 0, false,
       false, 0},
      {"SG-1000 on the battery list", Load::Sg1000, RomDatabase::BatteryRam, 2048, MapperKind::Sg1000, Region::Japan,
       2048, 0x00, 0, false, false, 0},
      {"BIOS image", Load::Sms, RomDatabase::BiosImage, Region::Europe, MapperKind::None, Region::Europe, 8192, 0x00, 0,
       false, false, 0},
      {"EEPROM: 128 bytes of ones", Load::GameGear, RomDatabase::BatteryRam, 128, MapperKind::Sega, Region::Usa, 128,
       0xFF, 0, false, false, 0},
      {"32 KiB battery RAM", Load::Sms, RomDatabase::BatteryRam, 32768, MapperKind::Sega, Region::Usa, 32768, 0x00, 0,
       false, false, 0},
      {"extra RAM", Load::Sms, RomDatabase::ExtraRam, 2048, MapperKind::Sega, Region::Usa, 8192, 0x00, 2048, false,
       false, 0},
      {"3D glasses on a Master System", Load::Sms, RomDatabase::Glasses3d, 0, MapperKind::Sega, Region::Usa, 8192, 0x00,
       0, true, false, 0},
      {"3D glasses list on a Game Gear", Load::GameGear, RomDatabase::Glasses3d, 0, MapperKind::Sega, Region::Usa, 8192,
       0x00, 0, false, false, 0},
      {"PAL", Load::Sms, RomDatabase::Pal, 0, MapperKind::Sega, Region::Europe, 8192, 0x00, 0, false, false, 0},
      {"work-RAM fill", Load::Sms, RomDatabase::WorkRamFill, 0xF0, MapperKind::Sega, Region::Usa, 8192, 0x00, 0, false,
       false, 0xF0},
      {"mapper list: 4 Pak", Load::Sms, RomDatabase::Mapper, MapperKind::FourPak, MapperKind::FourPak, Region::Usa,
       8192, 0x00, 0, false, false, 0},
      {"mapper list: SG-1000 mapper on a Master System", Load::Sms, RomDatabase::Mapper, MapperKind::Sg1000,
       MapperKind::Sg1000, Region::Japan, 8192, 0x00, 0, false, false, 0},
      {"Game Gear as Master System, normal load", Load::GameGear, RomDatabase::GameGearAsSms, 0, MapperKind::Sega,
       Region::Usa, 8192, 0x00, 0, false, true, 0},
      {"unlisted Game Gear", Load::GameGear, kNone, 0, MapperKind::Sega, Region::Usa, 8192, 0x00, 0, false, false, 0},
      {"unlisted Game Gear in Master System mode", Load::GameGearSmsMode, kNone, 0, MapperKind::Sega, Region::Usa, 8192,
       0x00, 0, false, true, 0},
  };
  std::uint8_t variant = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    auto image = probe(k32k, ++variant);
    if (row.list != kNone) list(image, RomDatabase::List(row.list), row.value);
    Emulator::set_region(Region::Auto);
    load(image, row.how);
    const Cart& cart = unit().cart;
    EXPECT_TRUE(cart.loaded);
    EXPECT_EQ(cart.digest(), digest_of(image));
    EXPECT_EQ(cart.mapper, row.mapper);
    EXPECT_EQ(Emulator::region(), row.region);
    EXPECT_EQ(Emulator::memory_size(MemoryKind::CartRam), row.battery);
    const std::uint8_t* battery = Emulator::memory_data(MemoryKind::CartRam);
    ASSERT_EQ(battery != nullptr, row.battery != 0);
    if (battery) {
      EXPECT_TRUE(std::all_of(battery, battery + row.battery, [&](auto b) { return b == row.battery_fill; }));
    }
    EXPECT_EQ(unit().extra_ram.size(), row.extra);
    EXPECT_EQ(unit().game_3d, row.game_3d);
    EXPECT_EQ(cart.runs_as_sms, row.as_sms);
    Emulator::power();
    const std::uint8_t* work = Emulator::memory_data(MemoryKind::WorkRam);
    const std::uint32_t work_size = Emulator::memory_size(MemoryKind::WorkRam);
    EXPECT_TRUE(std::all_of(work, work + work_size, [&](auto b) { return b == row.work_fill; }));
    harness::run_frames(1);
    EXPECT_EQ(work[0], 0xA5) << "the program does not run";
    Emulator::unload();
  }
}

TEST_F(CartLoad, DetectionThroughTheCartridge) {
  // Three LD (0x8000),A in 64 KiB and no Sega vote: Codemasters, a European cartridge.
  std::vector<std::uint8_t> codemasters(64 * 1024, 0x00);
  for (int i = 0; i < 3; ++i) {
    codemasters[0x100 + 8 * i] = 0x32;
    codemasters[0x102 + 8 * i] = 0x80;
  }
  load(codemasters, Load::Sms);
  EXPECT_EQ(unit().cart.mapper, MapperKind::Codemasters);
  EXPECT_EQ(Emulator::region(), Region::Europe);

  // The next load votes afresh.
  auto japanese = probe(k32k, 0xE0);
  japanese[0x7FFF] = 0x3C;  // header region code 3
  Emulator::set_region(Region::Auto);
  load(japanese, Load::Sms);
  EXPECT_EQ(unit().cart.mapper, MapperKind::Sega);
  EXPECT_EQ(Emulator::region(), Region::Japan);

  // The same program in 16 KiB: the header byte is not looked at, and
  // without its two Sega votes the image would be an SG-1000 cartridge.
  auto small = probe(16 * 1024, 0xE1);
  Emulator::set_region(Region::Auto);
  load(small, Load::Sms);
  EXPECT_EQ(unit().cart.mapper, MapperKind::Sega);
  EXPECT_EQ(Emulator::region(), Region::Usa);

  std::vector<std::uint8_t> silent(k32k, 0x00);
  Emulator::set_region(Region::Auto);
  load(silent, Load::Sms);
  EXPECT_EQ(unit().cart.mapper, MapperKind::Sg1000);
  EXPECT_EQ(Emulator::region(), Region::Japan);
}

// A 32 KiB program that switches cartridge RAM in through 0xFFFC needs the
// Sega mapper, which has that register, to keep its bytes there, whether
// it stores a constant there or a register just loaded; the SG-1000 has no
// such register and no battery RAM.
TEST_F(CartLoad, SmallImageThatSwitchesCartridgeRamInKeepsItsBytes) {
  const struct {
    const char* what;
    const char* program;
    Load how;
    int mapper;
    unsigned kept;
  } cases[] = {
      {"Master System", "cart_ram_keeper", Load::Sms, MapperKind::Sega, 256},
      {"Game Gear", "cart_ram_keeper", Load::GameGear, MapperKind::Sega, 256},
      {"SG-1000", "cart_ram_keeper", Load::Sg1000, MapperKind::Sg1000, 0},
      {"Master System, LD (HL),B", "cart_ram_register_keeper", Load::Sms, MapperKind::Sega, 256},
      {"Game Gear, LD (HL),B", "cart_ram_register_keeper", Load::GameGear, MapperKind::Sega, 256},
  };
  for (const auto& c : cases) {
    auto image = harness::fixture(c.program, k32k);
    load(image, c.how);
    Emulator::power();
    harness::run_frames(5);
    EXPECT_EQ(unit().cart.mapper, c.mapper) << c.what;
    unsigned kept = 0;
    const std::uint8_t* ram = Emulator::memory_data(MemoryKind::CartRam);
    for (unsigned i = 0; ram && i < 256 && i < Emulator::memory_size(MemoryKind::CartRam); ++i)
      kept += ram[i] == (i ^ 0x5A);
    EXPECT_EQ(kept, c.kept) << c.what << ": bytes kept in cartridge RAM";
    if (c.kept) {
      EXPECT_EQ(harness::ram(0xC000) | harness::ram(0xC001) << 8, 256) << c.what << ": bytes read back";
    }
  }
}

// 256 KiB + 512: a copier's header in front of the program.
std::vector<std::uint8_t> headered(std::uint8_t variant) {
  std::vector<std::uint8_t> image(512, 0x00);
  const auto program = probe(256 * 1024, variant);
  image.insert(image.end(), program.begin(), program.end());
  return image;
}

TEST_F(CartLoad, CopierHeaderIsStrippedInPlaceAfterIdentification) {
  auto image = headered(0x01);
  ASSERT_EQ(image.size(), 262656u);
  const std::vector<std::uint8_t> original = image;
  const auto program = probe(256 * 1024, 0x01);
  list(original, RomDatabase::Pal);

  load(image, Load::Sms);
  EXPECT_EQ(unit().cart.digest(), digest_of(original));  // over all 262,656 bytes
  EXPECT_EQ(Emulator::region(), Region::Europe);         // found by the headered digest
  EXPECT_EQ(unit().cart.rom_size(), 262144u);
  EXPECT_EQ(unit().rom.size(), 262144u);
  EXPECT_EQ(unit().rom.data, image.data());
  EXPECT_TRUE(std::equal(program.begin(), program.end(), image.begin()));  // moved down in the host's buffer
  Emulator::power();
  harness::run_frames(1);
  EXPECT_EQ(harness::ram(0xC000), 0xA5);

  // Without its header the image has another digest, which is not listed.
  auto bare = program;
  Emulator::set_region(Region::Auto);
  load(bare, Load::Sms);
  EXPECT_NE(unit().cart.digest(), digest_of(original));
  EXPECT_EQ(Emulator::region(), Region::Usa);
  EXPECT_EQ(unit().rom.size(), 262144u);
}

TEST_F(CartLoad, LinkLoadGivesBothUnitsTheStrippedImage) {
  auto image = headered(0x02);
  Emulator::load_gg(image.data(), std::uint32_t(image.size()), LoadMode::Link);
  EXPECT_EQ(System::unit1.rom.size(), 262144u);
  EXPECT_EQ(System::unit2.rom.data, System::unit1.rom.data);
  EXPECT_EQ(System::unit2.rom.size(), 262144u);
  EXPECT_TRUE(System::unit2.cart.loaded);
}

TEST_F(CartLoad, DegenerateImagesLoadAndMapNothing) {
  std::vector<std::uint8_t> header_only(512, 0x00);
  load(header_only, Load::Sms);
  EXPECT_TRUE(unit().cart.loaded);
  EXPECT_EQ(unit().rom.size(), 0u);
  Emulator::power();
  harness::run_frames(1);
  EXPECT_EQ(harness::polls, 1);

  Emulator::load_sms(nullptr, 100);
  EXPECT_TRUE(unit().cart.loaded);
  EXPECT_EQ(unit().rom.size(), 0u);
  EXPECT_EQ(unit().cart.digest(), "d41d8cd98f00b204e9800998ecf8427e");
  Emulator::power();
  harness::run_frames(1);
}

TEST_F(CartLoad, UnloadForgetsTheCartridge) {
  auto filled = probe(k32k, 0xF0);
  list(filled, RomDatabase::WorkRamFill, 0xF0);
  load(filled, Load::Sms);
  EXPECT_EQ(unit().cart.work_ram_fill(), 0xF0);
  Emulator::unload();
  EXPECT_TRUE(unit().cart.digest().empty());
  EXPECT_EQ(unit().cart.work_ram_fill(), 0x00);
  EXPECT_EQ(unit().cart.battery_ram_data(), nullptr);

  // A load that identifies nothing must not take the last cartridge's fill.
  load(filled, Load::Sms);
  auto other = probe(k32k, 0xF1);
  Emulator::load_sms_mapped(other.data(), k32k, nullptr, 0, MapperKind::Sega, Region::Usa, 1);
  Emulator::power();
  const std::uint8_t* work = Emulator::memory_data(MemoryKind::WorkRam);
  EXPECT_TRUE(std::all_of(work, work + 8192, [](auto b) { return b == 0x00; }));
}

}  // namespace
