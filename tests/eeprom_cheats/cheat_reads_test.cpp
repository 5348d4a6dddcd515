// Cheats as the Z80 sees them: every memory read passes the shared table.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "tests/support/harness.h"

namespace {

// ROM holds 0x55 at 0x0200 and 0x66 at 0x0201; the program keeps 0x11 at 0xC020.
std::array<std::uint8_t, 3> reads_with(std::initializer_list<const char*> codes) {
  harness::install_callbacks();
  Emulator::clear_cheats();
  for (const char* code : codes) EXPECT_TRUE(Emulator::add_cheat(code)) << code;
  auto image = harness::fixture("cheat_reads");
  Emulator::load_sms(image.data(), std::uint32_t(image.size()));
  Emulator::power();
  harness::run_frames(2);
  const std::array<std::uint8_t, 3> seen = {harness::ram(0xC010), harness::ram(0xC011), harness::ram(0xC012)};
  EXPECT_NE(harness::ram(0xC000), 0);
  Emulator::unload();
  Emulator::clear_cheats();
  return seen;
}

TEST(CheatReads, TableOfCodes) {
  using Reads = std::array<std::uint8_t, 3>;
  const struct {
    const char* name;
    std::initializer_list<const char*> codes;
    Reads reads;
  } rows[] = {
      {"no codes", {}, {0x55, 0x66, 0x11}},
      // 992-00F-B0F: 0x0200 := 0x99 when it reads 0x55; 992-01F-B0F the same
      // compare at 0x0201, which reads 0x66.
      {"Game Genie, matching compare", {"992-00F-B0F"}, {0x99, 0x66, 0x11}},
      {"Game Genie, failing compare", {"992-01F-B0F"}, {0x55, 0x66, 0x11}},
      {"Action Replay on work RAM", {"00C020-42"}, {0x55, 0x66, 0x42}},
      {"only the first code of an address is looked at", {"992-01F-B0F", "020177"}, {0x55, 0x66, 0x11}},
      {"all at once", {"992-00F-B0F", "C02042", "020177"}, {0x99, 0x77, 0x42}},
  };
  for (const auto& row : rows) EXPECT_EQ(reads_with(row.codes), row.reads) << row.name;
}

TEST(CheatReads, CodesChangedWhileRunningApplyAtOnce) {
  harness::install_callbacks();
  Emulator::clear_cheats();
  auto image = harness::fixture("cheat_reads");
  Emulator::load_sms(image.data(), std::uint32_t(image.size()));
  Emulator::power();
  harness::run_frames(2);
  auto read = [](std::uint16_t address) { return harness::unit().bus.read(address); };
  EXPECT_EQ(read(0x0200), 0x55);
  EXPECT_TRUE(Emulator::add_cheat("020099"));
  EXPECT_TRUE(Emulator::add_cheat("C02042"));
  EXPECT_EQ(read(0x0200), 0x99);
  EXPECT_EQ(read(0x0201), 0x66);  // the rest of the page unchanged
  EXPECT_EQ(read(0xC020), 0x42);
  EXPECT_EQ(read(0xE020), 0x11);  // the mirror is another address
  Emulator::clear_cheats();
  EXPECT_EQ(read(0x0200), 0x55);
  EXPECT_EQ(read(0xC020), 0x11);
  Emulator::unload();
}

TEST(CheatReads, TwentyFirstCodeIsRefused) {
  Emulator::clear_cheats();
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(Emulator::add_cheat("C02042"));
  EXPECT_FALSE(Emulator::add_cheat("C02042"));
  EXPECT_FALSE(Emulator::add_cheat(nullptr));
  Emulator::clear_cheats();
  EXPECT_TRUE(Emulator::add_cheat("C02042"));
  Emulator::clear_cheats();
}

}  // namespace
