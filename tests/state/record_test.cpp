// A state names the cartridge and console it was made on: one of another
// cartridge or console is refused with its own reason before anything of the
// running game or its battery RAM changes, and one made before states named
// their cartridge loads as it always has.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/codes.h"
#include "core/emulator.h"
#include "core/state_layout.h"
#include "tests/state/busy_cartridge.h"
#include "tests/state/saved_image.h"

namespace {

using Image = std::vector<std::uint8_t>;

// The busy cartridge and one with a digest of its own, each as the console
// it is loaded on identifies it.
Image this_game = state_test::busy_cartridge();
Image other_game = [] {
  Image rom = state_test::busy_cartridge();
  rom[0x7000] = 0x47;
  return rom;
}();

struct Setup {
  Image* rom;
  int system;
  int mode = LoadMode::Normal;
  std::uint8_t ram_fill = 0;  // the battery RAM the game has when its state is made
};

void load(const Setup& setup) {
  const std::uint32_t size = std::uint32_t(setup.rom->size());
  switch (setup.system) {
    case SystemType::GameGear: Emulator::load_gg(setup.rom->data(), size, setup.mode); break;
    case SystemType::Sg1000: Emulator::load_sg1000(setup.rom->data(), size); break;
    default: Emulator::load_sms(setup.rom->data(), size); break;
  }
  Emulator::power();
  if (std::uint8_t* ram = Emulator::memory_data(MemoryKind::CartRam))
    std::fill_n(ram, Emulator::memory_size(MemoryKind::CartRam), setup.ram_fill);
}

using state_test::save;
using state_test::without_stamp;

Image battery_ram() {
  const std::uint8_t* ram = Emulator::memory_data(MemoryKind::CartRam);
  return ram ? Image(ram, ram + Emulator::memory_size(MemoryKind::CartRam)) : Image();
}

// A state made by `maker` after a few frames, changed by `edit`.
Image state_of(const Setup& maker, const std::function<void(Image&)>& edit = {}) {
  load(maker);
  for (int i = 0; i < 4; ++i) Emulator::run_frame();
  Image image = save();
  if (edit) edit(image);
  return image;
}

// As images were before they named their cartridge: the blocks alone.
void without_tail(Image& image) { image.resize(Emulator::state_size()); }

struct Case {
  const char* name;
  Setup maker;
  std::function<void(Image&)> edit;
  Setup running;
  int fit;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

const Setup kThisGame{&this_game, SystemType::Sms, LoadMode::Normal, 0x11};
const Setup kRunning{&this_game, SystemType::Sms, LoadMode::Normal, 0x5A};

class StateRecord : public ::testing::TestWithParam<Case> {
 protected:
  void TearDown() override { Emulator::unload(); }
};

TEST_P(StateRecord, LoadsOnlyWhatFitsAndARefusalChangesNothing) {
  const Case& c = GetParam();
  const Image image = state_of(c.maker, c.edit);

  load(c.running);
  for (int i = 0; i < 6; ++i) Emulator::run_frame();
  const Image before = without_stamp(save());
  const Image ram_before = battery_ram();
  EXPECT_EQ(Emulator::classify_state(image.data(), std::uint32_t(image.size())), c.fit);
  const bool loads = c.fit == StateFit::Fits || c.fit == StateFit::Unrecorded;
  EXPECT_EQ(Emulator::load_state(image.data(), std::uint32_t(image.size())), loads);
  if (loads) {
    EXPECT_NE(battery_ram(), ram_before) << "the state's battery RAM came in";
    return;
  }
  EXPECT_EQ(battery_ram(), ram_before);
  EXPECT_EQ(without_stamp(save()), before);
}

void cut_by_one(Image& image) { image.pop_back(); }
void cut_in_half(Image& image) { image.resize(image.size() / 2); }
void another_version(Image& image) { image[0] ^= 1; }
void another_tail_format(Image& image) { image[image.size() - StateLayout::footer + 4] ^= 1; }
void tail_rows_past_the_end(Image& image) { image[Emulator::state_size() + StateLayout::cartridge_record] ^= 1; }

using S = SystemType;
using M = LoadMode;

INSTANTIATE_TEST_SUITE_P(
    Table, StateRecord,
    ::testing::Values(
        Case{"this_game", kThisGame, {}, kRunning, StateFit::Fits},
        Case{"this_game_made_before_the_record", kThisGame, without_tail, kRunning, StateFit::Unrecorded},
        Case{"another_game_of_this_console",
             {&other_game, S::Sms, M::Normal, 0x22},
             {},
             kRunning,
             StateFit::OtherCartridge},
        // Its blocks are as long as this game's: only the record told them apart.
        Case{"another_game_made_before_the_record",
             {&other_game, S::Sms, M::Normal, 0x22},
             without_tail,
             kRunning,
             StateFit::Unrecorded},
        Case{"an_sg1000_game", {&this_game, S::Sg1000}, {}, kRunning, StateFit::OtherConsole},
        Case{"a_game_gear_game", {&this_game, S::GameGear, M::Normal, 0x33}, {}, kRunning, StateFit::OtherConsole},
        Case{"the_game_gear_game_in_master_system_mode",
             {&this_game, S::GameGear, M::SmsMode, 0x33},
             {},
             {&this_game, S::GameGear, M::Normal, 0x5A},
             StateFit::OtherConsole},
        // Longer than any state of the SG-1000 game: another cartridge's. Its
        // battery RAM of zeros reads as a region word the SG-1000 game takes.
        Case{"a_master_system_state_made_before_the_record_in_an_sg1000_game",
             {&this_game, S::Sms},
             without_tail,
             {&this_game, S::Sg1000},
             StateFit::OtherCartridge},
        Case{"cut_by_one_byte", kThisGame, cut_by_one, kRunning, StateFit::CutShort},
        Case{"cut_in_half", kThisGame, cut_in_half, kRunning, StateFit::CutShort},
        Case{"another_version", kThisGame, another_version, kRunning, StateFit::Damaged},
        Case{"another_tail_format", kThisGame, another_tail_format, kRunning, StateFit::Damaged},
        Case{"a_row_count_past_the_image", kThisGame, tail_rows_past_the_end, kRunning, StateFit::Damaged}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(StateRecordRefusal, NoStatesWithoutACartridge) {
  const Image image = state_of(kThisGame);
  Emulator::unload();
  EXPECT_EQ(Emulator::classify_state(image.data(), std::uint32_t(image.size())), StateFit::NoStates);
}

}  // namespace
