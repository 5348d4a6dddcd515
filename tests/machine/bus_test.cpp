// The bus: port decoding of each system, every mapper's bank switching, the
// BIOS and Game Gear overlay, cartridge RAM windows and bounded regions.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/harness.h"

namespace {

using harness::unit;

// Every 8 KiB page of the image holds its own page number, so a read shows
// which part of the image a window sees.
std::vector<std::uint8_t> numbered_image(std::uint32_t size) {
  std::vector<std::uint8_t> image(size);
  for (std::uint32_t i = 0; i < size; ++i) image[i] = std::uint8_t(i / 0x2000);
  return image;
}

std::vector<std::uint8_t> image = numbered_image(512 * 1024);

void power_mapped(int mapper, std::uint32_t size = 512 * 1024, std::uint8_t* ram = nullptr,
                  std::uint32_t ram_size = 0) {
  harness::install_callbacks();
  Emulator::load_sms_mapped(image.data(), size, ram, ram_size, mapper, Region::Usa, 1);
  Emulator::power();
}

std::uint8_t peek(std::uint16_t address) { return unit().bus.read(address); }
void poke(std::uint16_t address, std::uint8_t value) { unit().bus.write(address, value); }

TEST(BusPorts, DecodeTableOfEachSystem) {
  struct Row {
    int system;
    bool fm_or_as_sms;
    std::uint8_t port;
    unsigned device;
  } rows[] = {
      {SystemType::Sms, false, 0x3E, 0},       {SystemType::Sms, false, 0x3F, 1},
      {SystemType::Sms, false, 0x7E, 2},       {SystemType::Sms, false, 0x7F, 3},
      {SystemType::Sms, false, 0xBE, 4},       {SystemType::Sms, false, 0xBF, 5},
      {SystemType::Sms, false, 0xDC, 6},       {SystemType::Sms, false, 0xDD, 7},
      {SystemType::Sms, false, 0x00, 0},       {SystemType::Sms, false, 0xF2, 6},
      {SystemType::Sms, true, 0xF0, 16},       {SystemType::Sms, true, 0xF1, 17},
      {SystemType::Sms, true, 0xF2, 18},       {SystemType::Sms, true, 0xF3, 7},
      {SystemType::GameGear, false, 0x00, 8},  {SystemType::GameGear, false, 0x01, 9},
      {SystemType::GameGear, false, 0x05, 13}, {SystemType::GameGear, false, 0x06, 14},
      {SystemType::GameGear, false, 0x3F, 15}, {SystemType::GameGear, false, 0x3E, 0},
      {SystemType::GameGear, false, 0xDC, 6},  {SystemType::GameGear, false, 0xC1, 7},
      {SystemType::GameGear, false, 0xDE, 15}, {SystemType::GameGear, false, 0xF0, 15},
      {SystemType::GameGear, false, 0x7F, 3},  {SystemType::GameGear, false, 0xBE, 4},
      {SystemType::GameGear, true, 0x3F, 1},   {SystemType::GameGear, true, 0x00, 0},
      {SystemType::GameGear, true, 0x06, 0},   {SystemType::Sg1000, false, 0x7E, 2},
      {SystemType::Sg1000, false, 0x7F, 3},    {SystemType::Sg1000, false, 0xBE, 4},
      {SystemType::Sg1000, false, 0xBF, 5},    {SystemType::Sg1000, false, 0xC0, 6},
      {SystemType::Sg1000, false, 0xDC, 6},    {SystemType::Sg1000, false, 0xC1, 7},
      {SystemType::Sg1000, false, 0xDD, 7},    {SystemType::Sg1000, false, 0x3E, 15},
      {SystemType::Sg1000, false, 0x00, 15},   {SystemType::Sg1000, false, 0x40, 2},
      {SystemType::Sg1000, false, 0x5B, 3},    {SystemType::Sg1000, false, 0x80, 4},
      {SystemType::Sg1000, false, 0xA1, 5},    {SystemType::Sg1000, false, 0xFE, 6},
      {SystemType::Sg1000, false, 0xFF, 7},    {SystemType::Sg1000, false, 0xF0, 6},
  };
  for (const Row& row : rows) {
    System& u = unit();
    u.system_type = row.system;
    u.fm = row.system == SystemType::Sms && row.fm_or_as_sms;
    u.cart.runs_as_sms = row.system == SystemType::GameGear && row.fm_or_as_sms;
    u.bus.memory_control = 0xAB;
    EXPECT_EQ(u.bus.decode_port(row.port), row.device)
        << "system " << row.system << " port " << std::hex << int(row.port) << " " << row.fm_or_as_sms;
  }
  unit().fm = false;
  unit().cart.runs_as_sms = false;
  unit().system_type = SystemType::Sms;
  unit().bus.memory_control = 0xAB | MemoryControlBit::IoOff;
  EXPECT_EQ(unit().bus.decode_port(0xDC), 15u);
  EXPECT_EQ(unit().bus.decode_port(0xDD), 15u);
}

struct BankWrite {
  std::uint16_t address;
  std::uint8_t value;
  std::uint8_t at0000, at4000, at8000;  // 8 KiB page numbers seen there
};

void expect_banks(int mapper, std::initializer_list<BankWrite> writes) {
  power_mapped(mapper);
  for (const BankWrite& w : writes) {
    poke(w.address, w.value);
    EXPECT_EQ(peek(0x0000), w.at0000) << "mapper " << mapper << " write " << std::hex << w.address << "="
                                      << int(w.value);
    EXPECT_EQ(peek(0x4000), w.at4000) << "mapper " << mapper << " write " << std::hex << w.address << "="
                                      << int(w.value);
    EXPECT_EQ(peek(0x8000), w.at8000) << "mapper " << mapper << " write " << std::hex << w.address << "="
                                      << int(w.value);
  }
}

TEST(BusMappers, SegaBankSwitching) {
  expect_banks(MapperKind::Sega, {
                                     {0x0000, 0x00, 0, 2, 4},  // power: banks 0, 1, 2
                                     {0xFFFD, 0x05, 0, 2, 4},  // slot 0 keeps its first 1 KiB
                                     {0xFFFE, 0x03, 0, 6, 4},
                                     {0xFFFF, 0x1F, 0, 6, 62},
                                     {0xFFFF, 0x20, 0, 6, 0},  // folded into 512 KiB
                                 });
  EXPECT_EQ(peek(0x0400), 10);  // bank 5 behind the fixed first 1 KiB
  EXPECT_EQ(peek(0x03FF), 0);
}

TEST(BusMappers, CodemastersBankSwitching) {
  expect_banks(MapperKind::Codemasters, {
                                            {0xC000, 0x00, 0, 2, 0},  // power: bank 2 is 0
                                            {0x0000, 0x07, 14, 2, 0},
                                            {0x4000, 0x02, 14, 4, 0},
                                            {0x8000, 0x09, 14, 4, 18},
                                        });
}

TEST(BusMappers, KoreanBankSwitching) {
  expect_banks(
      MapperKind::Korean,
      {
          {0xC000, 0x00, 0, 2, 0}, {0xA000, 0x0B, 0, 2, 22}, {0x0000, 0x05, 0, 2, 22},  // slots 0 and 1 are fixed
      });
}

TEST(BusMappers, Korean8kPages) {
  power_mapped(MapperKind::Korean8k);
  EXPECT_EQ(peek(0x4000), 0);  // bank 1 starts at 0 on this mapper
  poke(0x0000, 0x11);
  poke(0x0001, 0x12);
  poke(0x0002, 0x13);
  poke(0x0003, 0x14);
  EXPECT_EQ(peek(0x4000), 0x13);
  EXPECT_EQ(peek(0x6000), 0x14);
  EXPECT_EQ(peek(0x8000), 0x11);
  EXPECT_EQ(peek(0xA000), 0x12);
  EXPECT_EQ(peek(0x0000), 0);
}

TEST(BusMappers, FourPakBankSwitching) {
  expect_banks(MapperKind::FourPak, {
                                        {0xC000, 0x00, 0, 2, 0},
                                        {0x3FFE, 0x21, 2, 2, 0},  // bank 0x21 folds to 1
                                        {0x7FFF, 0x03, 2, 6, 0},
                                        {0xBFFF, 0x05, 2, 6, 10},  // 0x05 + (0x21 AND 0x30) = 0x25, folds to 5
                                    });
}

TEST(BusMappers, Sg1000AndNoMapperKeepTheirSlots) {
  expect_banks(MapperKind::Sg1000, {{0xC000, 0x00, 0, 2, 4}, {0xFFFF, 0x09, 0, 2, 4}});
}

TEST(BusMappers, Sg1000ImageMirrorsByFold) {
  power_mapped(MapperKind::Sg1000, 48 * 1024);
  EXPECT_EQ(peek(0x8000), 4);  // its last 16 KiB
  power_mapped(MapperKind::Sg1000, 32 * 1024);
  EXPECT_EQ(peek(0x8000), 0);  // a 32 KiB image mirrors its first 16 KiB
  EXPECT_EQ(peek(0xA000), 1);
}

TEST(BusMappers, FoldMirrorsAnyRegionSize) {
  struct Row {
    std::uint32_t offset, size, folded;
  } rows[] = {{0x4000, 0x4000, 0},      {0x12345, 0x8000, 0x2345}, {0xC000, 0xC000, 0x8000},
              {0xFFFF, 0xC000, 0xBFFF}, {0x10000, 0xC000, 0},      {0x500, 1000, 0x100}};
  for (const Row& row : rows) EXPECT_EQ(Bus::fold(row.offset, row.size), row.folded) << std::hex << row.offset;
}

TEST(BusMappers, ExtraRamOfCodemastersAndSg1000) {
  std::vector<std::uint8_t> extra(8 * 1024, 0xE5);
  harness::install_callbacks();
  Emulator::load_sms_mapped(image.data(), 512 * 1024, nullptr, 0, MapperKind::Codemasters, Region::Usa, 1);
  unit().map_extra_ram(extra.data(), 8 * 1024);
  Emulator::power();
  EXPECT_EQ(peek(0xA000), 1);  // bank 2 = 0 at power: its second 8 KiB
  poke(0x8000, 0x83);          // bit 7: the extra RAM over 0xA000-0xBFFF
  EXPECT_EQ(peek(0x8000), 6);
  EXPECT_EQ(peek(0xA000), 0xE5);
  poke(0xA010, 0x42);
  EXPECT_EQ(extra[0x10], 0x42);

  Emulator::load_sms_mapped(image.data(), 48 * 1024, nullptr, 0, MapperKind::Sg1000, Region::Usa, 1);
  unit().map_extra_ram(extra.data(), 8 * 1024);
  Emulator::power();
  EXPECT_EQ(peek(0x8000), 0xE5);  // the RAM takes slot 2
  EXPECT_EQ(peek(0xA010), 0x42);  // 8 KiB seen twice
}

TEST(BusMappers, SegaBatteryRamWindows) {
  std::vector<std::uint8_t> ram(8 * 1024);
  for (std::size_t i = 0; i < ram.size(); ++i) ram[i] = std::uint8_t(0xA0 + i / 0x1000);
  power_mapped(MapperKind::Sega, 512 * 1024, ram.data(), std::uint32_t(ram.size()));
  poke(0xFFFC, 0x08);
  EXPECT_EQ(peek(0x8000), 0xA0);
  EXPECT_EQ(peek(0x9000), 0xA1);
  EXPECT_EQ(peek(0xA000), 0xA0);  // 8 KiB fills the window twice
  poke(0xA001, 0x5A);
  EXPECT_EQ(ram[1], 0x5A);
  poke(0xFFFC, 0x0C);
  EXPECT_EQ(peek(0x8000), 0xA0);
  poke(0xFFFC, 0x00);
  EXPECT_EQ(peek(0x8000), 4);  // the ROM bank is back
  poke(0xFFFC, 0x10);          // RAM over work RAM: the bus sees their AND
  poke(0xC000, 0x0F);          // both receive the write
  EXPECT_EQ(ram[0], 0x0F);
  ram[0] = 0x3C;
  EXPECT_EQ(peek(0xC000), 0x3C & 0x0F);
}

TEST(BusMappers, WritesReachOnlyMemoryThatKeepsThem) {
  std::vector<std::uint8_t> battery(32 * 1024, 0x00);
  power_mapped(MapperKind::Sega, 512 * 1024, battery.data(), std::uint32_t(battery.size()));
  poke(0x1234, 0xAA);  // ROM: dropped, whichever page it lands on
  poke(0x5678, 0xBB);
  EXPECT_EQ(peek(0x1234), 0);
  EXPECT_EQ(peek(0x5678), 2);
  poke(0xC123, 0x5A);  // work RAM, seen in its mirror too
  EXPECT_EQ(peek(0xE123), 0x5A);
  poke(0xFFFC, 0x08);  // battery RAM at 0x8000
  poke(0x8001, 0x42);
  EXPECT_EQ(battery[1], 0x42);
  poke(0xFFFC, 0x00);  // the ROM bank again: the write stays in the RAM
  EXPECT_EQ(peek(0x8001), 4);
  EXPECT_EQ(battery[1], 0x42);
}

TEST(BusMappers, ShortRegionsAreNeverReadPastTheirEnd) {
  // A caller's RAM of 100 bytes in the RAM window, and a ROM of 1,000 bytes.
  std::vector<std::uint8_t> small(100, 0x77);
  std::vector<std::uint8_t> rom(1000, 0x00);
  harness::install_callbacks();
  Emulator::load_sms_mapped(rom.data(), 1000, small.data(), 100, MapperKind::Sega, Region::Usa, 1);
  Emulator::power();
  poke(0xFFFC, 0x08);
  EXPECT_EQ(peek(0x8000 + 99), 0x77);
  EXPECT_EQ(peek(0x8000 + 100), 0xFF);
  EXPECT_EQ(peek(0x80FF), 0xFF);
  poke(0x80FF, 0x12);  // past the end: dropped
  EXPECT_EQ(peek(0x03E7), 0x00);
  EXPECT_EQ(peek(0x03E8), 0xFF);
  EXPECT_EQ(peek(0x43E8), 0xFF);  // the short last page mirrored
  harness::run_frames(5);         // runs off the end of the image without harm
  // The image is the caller's: a change to its last bytes shows from the next frame on.
  rom[0x3E7] = 0x5A;
  harness::run_frames(1);
  EXPECT_EQ(peek(0x03E7), 0x5A);
  EXPECT_EQ(peek(0x43E7), 0x5A);
  EXPECT_EQ(peek(0x43E8), 0xFF);
}

std::vector<std::uint8_t> bios_image(std::uint32_t size, std::uint8_t fill) {
  return std::vector<std::uint8_t>(size, fill);
}

TEST(BusBios, MasterSystemBiosThenCartridge) {
  auto bios = bios_image(8 * 1024, 0xB1);
  harness::install_callbacks();
  Emulator::load_sms_mapped(image.data(), 512 * 1024, nullptr, 0, MapperKind::Sega, Region::Usa, 1);
  EXPECT_EQ(Emulator::load_bios(bios.data(), 8 * 1024), 8u * 1024);
  Emulator::power();
  EXPECT_EQ(unit().bus.memory_control, 0xE3);
  EXPECT_EQ(peek(0x0000), 0xB1);
  EXPECT_EQ(peek(0x4000), 0xB1);  // 8 KiB mirrored through the slots
  unit().bus.port_write(0x3E, 0xAB);
  EXPECT_EQ(peek(0x0000), 0);
  EXPECT_EQ(peek(0x4000), 2);
  unit().bus.port_write(0x3E, 0xE3);
  EXPECT_EQ(peek(0x0000), 0xB1);
}

TEST(BusBios, ABiosHandedOverWhileRunningIsReadAtOnce) {
  auto first = bios_image(8 * 1024, 0xB1);
  auto second = bios_image(4 * 1024, 0xB2);
  harness::install_callbacks();
  Emulator::load_sms_mapped(image.data(), 512 * 1024, nullptr, 0, MapperKind::Sega, Region::Usa, 1);
  Emulator::load_bios(first.data(), 8 * 1024);
  Emulator::power();
  EXPECT_EQ(peek(0x1000), 0xB1);
  Emulator::load_bios(second.data(), 4 * 1024);
  first.assign(first.size(), 0x00);  // the old image is the caller's again
  EXPECT_EQ(peek(0x1000), 0xFF);     // past the new image's end
  EXPECT_EQ(peek(0x0FFF), 0xB2);
}

TEST(BusBios, BiosLoadedBeforeTheCartridgeIsForgotten) {
  auto bios = bios_image(8 * 1024, 0xB1);
  harness::install_callbacks();
  Emulator::load_bios(bios.data(), 8 * 1024);
  Emulator::load_sms_mapped(image.data(), 512 * 1024, nullptr, 0, MapperKind::Sega, Region::Usa, 1);
  Emulator::power();
  EXPECT_EQ(unit().bus.memory_control, 0xAB);
  EXPECT_EQ(peek(0x0000), 0);
}

TEST(BusBios, NoMapperRunsTheImageAsTheBios) {
  power_mapped(MapperKind::None, 32 * 1024);
  EXPECT_TRUE(unit().bus.bios_present);
  EXPECT_FALSE(unit().bus.cartridge_present);
  EXPECT_EQ(unit().bus.memory_control, 0xE3);
  EXPECT_EQ(peek(0x2000), 1);
  EXPECT_EQ(unit().bus.page(0x20).cartridge->id, MemMap::Unmapped);  // no cartridge answers
  poke(0xFFFE, 0x00);                                                // the BIOS's own mapper
  EXPECT_EQ(peek(0x4000), 0);
}

TEST(BusBios, GameGearOverlay) {
  std::vector<std::uint8_t> bios = bios_image(1024, 0xB1);
  harness::install_callbacks();
  Emulator::load_gg(image.data(), 512 * 1024, LoadMode::Normal);
  Emulator::load_bios(bios.data(), 1024);
  Emulator::power();
  EXPECT_EQ(unit().bus.memory_control, 0x03);
  EXPECT_EQ(peek(0x0000), 0xB1);
  EXPECT_EQ(peek(0x03FF), 0xB1);
  EXPECT_EQ(peek(0x0400), 0);  // the cartridge past the first 1 KiB
  unit().bus.port_write(0x3E, 0x0B);
  EXPECT_EQ(peek(0x0000), 0);
  unit().bus.port_write(0x3E, 0x03);
  EXPECT_EQ(peek(0x0000), 0xB1);
  poke(0xFFFD, 0x01);  // re-applies the overlay after the bank write
  EXPECT_EQ(peek(0x0000), 0xB1);
  EXPECT_EQ(peek(0x0400), 2);
}

TEST(BusBios, WorkRamOffAndMirrors) {
  power_mapped(MapperKind::Sega);
  poke(0xC123, 0x42);
  EXPECT_EQ(peek(0xE123), 0x42);
  unit().bus.port_write(0x3E, 0xAB | 0x10);
  EXPECT_EQ(peek(0xC123), 0xFF);
  unit().bus.port_write(0x3E, 0xAB);
  EXPECT_EQ(peek(0xC123), 0x42);
}

}  // namespace
