// The state image against its layout table (core/state_layout.h): every
// block measured by the stream as the unit passes it, for cartridges of each
// kind of RAM, and the tail a save writes, field by field.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "core/codes.h"
#include "core/emulator.h"
#include "core/md5.h"
#include "core/rom_database.h"
#include "core/state_layout.h"
#include "core/system.h"
#include "core/z80/serializer.h"
#include "lib/bytes/little_endian.h"
#include "tests/state/busy_cartridge.h"
#include "tests/state/saved_image.h"

namespace {

using Image = std::vector<std::uint8_t>;
namespace L = StateLayout;

// One way to load the busy cartridge, with what its state image should then hold: `ram` is the
// cartridge RAM the system block carries, `console` and `as_sms` the bytes the tail's record
// should hold.
struct Cartridge {
  const char* name;
  std::function<void(Image&)> load;
  std::uint32_t ram;  // battery RAM and extra RAM
  int console;
  bool as_sms;
  // When false, the record's digest field is expected to be digest_size zero bytes instead of the
  // ROM's MD5 text.
  bool identified;  // the core computed a digest
};

void PrintTo(const Cartridge& c, std::ostream* out) { *out << c.name; }

// Runs `block` on a serializer in Measure mode, so the returned position is the byte count that
// block would write, taken from the live unit.
std::uint32_t measured(const std::function<void(Serializer&)>& block) {
  Serializer s(Serializer::Measure);
  block(s);
  return s.position();
}

class StateLayoutTable : public ::testing::TestWithParam<Cartridge> {
 protected:
  // Three frames after power leave the chips, mapper and RAM in working use before anything is
  // measured or saved.
  void SetUp() override {
    GetParam().load(rom_);
    Emulator::power();
    for (int i = 0; i < 3; ++i) Emulator::run_frame();
  }
  void TearDown() override { Emulator::unload(); }

  // A fresh copy for each test, so the edit at 0x7001 in one case never reaches another.
  Image rom_ = state_test::busy_cartridge();
};

TEST_P(StateLayoutTable, EveryBlockIsAsLongAsItsRow) {
  System& unit = System::unit1;
  const std::uint32_t parts[] = {
      measured([&](Serializer& s) { unit.bus.serialize(s); }),
      measured([&](Serializer& s) { unit.cpu.serialize(s); }),
      measured([&](Serializer& s) { unit.psg.serialize(s); }),
      measured([&](Serializer& s) { unit.ym2413.serialize(s); }),
      measured([&](Serializer& s) { unit.vdp.serialize(s); }),
      measured([&](Serializer& s) { unit.controllers.serialize(s); }),
  };
  // Same order as `parts`: bus, CPU, PSG, FM, VDP, controllers.
  const std::uint32_t rows[] = {L::bus_block, L::cpu_block, L::psg_block,
                                L::fm_block,  L::vdp_block, L::controllers_block};
  // The failure message numbers the bus block 2 because the system block, which is not measured on
  // its own, is block 1.
  for (std::size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(parts[i], rows[i]) << "block " << i + 2;
  std::uint32_t all_but_the_system_block = 0;
  for (std::uint32_t part : parts) all_but_the_system_block += part;
  const std::uint32_t blocks = measured([&](Serializer& s) { unit.serialize(s); });
  // The whole unit minus the six measured parts leaves the system block, and that block also
  // carries the cartridge RAM: for "with_extra_ram" that is system_block + 8192 battery + 8192
  // extra = 16384 over the row.
  EXPECT_EQ(blocks - all_but_the_system_block, L::system_block + GetParam().ram) << "the system block";
  EXPECT_EQ(Emulator::state_size(), L::header + blocks);
  EXPECT_EQ(Emulator::state_size(), L::blocks_without_cartridge_ram + GetParam().ram);
  // A save buffer must leave room for the largest tail, the one with most_picture_rows rows.
  EXPECT_EQ(Emulator::state_capacity(), Emulator::state_size() + L::tail_size(L::most_picture_rows));
}

TEST_P(StateLayoutTable, TheTailNamesTheCartridgeAndKeepsTheRowsDrawn) {
  const Cartridge& c = GetParam();
  const Image image = state_test::save();
  const Vdp& vdp = System::unit1.vdp;
  const std::uint32_t blocks = Emulator::state_size();
  // A save writes the VDP's output rows, but no more than most_picture_rows of them; the tail's
  // length follows from that count.
  const std::uint32_t rows = std::min<std::uint32_t>(vdp.out_row_count, L::most_picture_rows);
  ASSERT_EQ(image.size(), blocks + L::tail_size(rows));

  // The region word lies after the cartridge RAM, so its offset depends on `c.ram`.
  EXPECT_EQ(get_le32(image.data() + L::region_field(c.ram)), std::uint32_t(Emulator::region()));
  // The tail begins where the blocks end, with the cartridge record.
  const std::uint8_t* record = image.data() + blocks;
  EXPECT_EQ(record[L::record_console], c.console);
  EXPECT_EQ(record[L::record_as_sms], c.as_sms ? 1 : 0);
  const std::string digest(reinterpret_cast<const char*>(record + L::record_digest), L::digest_size);
  EXPECT_EQ(digest, c.identified ? Md5::hex_digest(rom_.data(), rom_.size()) : std::string(L::digest_size, '\0'));
  EXPECT_EQ(get_le16(record + L::cartridge_record), rows);
  // Pixel rows follow the record and its row count, each row picture_row bytes apart.
  const std::uint8_t* pixels = record + L::cartridge_record + L::picture_count;
  for (std::uint32_t row = 0; row < rows; ++row)
    for (unsigned x = 0; x < Vdp::frame_width; x += 71)
      ASSERT_EQ(get_le16(pixels + row * L::picture_row + x * 2), System::unit1.vdp.frame_row(row)[x])
          << "row " << row << " pixel " << x;
  // The footer holds the blocks' length, the tail format and the mark, read back from the end of
  // the image.
  const std::uint8_t* footer = image.data() + image.size() - L::footer;
  EXPECT_EQ(get_le32(footer), blocks);
  EXPECT_EQ(get_le32(footer + 4), L::tail_format);
  EXPECT_TRUE(std::equal(std::begin(L::mark), std::end(L::mark), footer + 8,
                         [](char want, std::uint8_t got) { return std::uint8_t(want) == got; }));
}

INSTANTIATE_TEST_SUITE_P(
    Cartridges, StateLayoutTable,
    ::testing::Values(
        Cartridge{"host_identified_without_ram",
                  [](Image& rom) {
                    // Loaded with no RAM buffer and a size of 0; the host names mapper, region and
                    // the last argument, and the core computes no digest.
                    Emulator::load_sms_mapped(rom.data(), std::uint32_t(rom.size()), nullptr, 0, MapperKind::Sega,
                                              Region::Japan, 1);
                  },
                  0, SystemType::Sms, false, false},
        Cartridge{"master_system", [](Image& rom) { Emulator::load_sms(rom.data(), std::uint32_t(rom.size())); }, 8192,
                  SystemType::Sms, false, true},
        Cartridge{"with_extra_ram",
                  [](Image& rom) {
                    // Changing one byte gives this ROM an MD5 of its own, so the appended ExtraRam
                    // entry matches only this case; the static digest is computed once, which
                    // works because each test rebuilds rom_ with the same edit.
                    rom[0x7001] = 0x31;  // a digest of its own for the database's entry
                    // The database keeps a view of the digest's text.
                    static const std::string digest = Md5::hex_digest(rom.data(), rom.size());
                    System::unit1.cart.database.append(RomDatabase::ExtraRam, {digest, 8192});
                    Emulator::load_sms(rom.data(), std::uint32_t(rom.size()));
                  },
                  16384, SystemType::Sms, false, true},
        Cartridge{"game_gear",
                  [](Image& rom) { Emulator::load_gg(rom.data(), std::uint32_t(rom.size()), LoadMode::Normal); }, 8192,
                  SystemType::GameGear, false, true},
        Cartridge{"game_gear_as_master_system",
                  [](Image& rom) { Emulator::load_gg(rom.data(), std::uint32_t(rom.size()), LoadMode::SmsMode); }, 8192,
                  SystemType::GameGear, true, true},
        Cartridge{"sg1000", [](Image& rom) { Emulator::load_sg1000(rom.data(), std::uint32_t(rom.size())); }, 0,
                  SystemType::Sg1000, false, true}),
    [](const ::testing::TestParamInfo<Cartridge>& info) { return std::string(info.param.name); });

}  // namespace
