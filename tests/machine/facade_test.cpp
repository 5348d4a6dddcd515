// The Emulator facade over the two units: callbacks, loads, power and the
// memory it exposes. The first test needs units that were never loaded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/harness.h"

namespace {

using harness::unit;

// Counts video callbacks; only the first test installs on_video, and it expects no frame before
// any load.
int frames_seen = 0;
void on_video(const std::uint16_t*, std::uint16_t, std::uint16_t, int, int) { ++frames_seen; }

// With nothing loaded, power and run_frame send no callback, and memory_size still answers 8192
// for work RAM while its data is null; the video callback is cleared at the end so later tests do
// not count into frames_seen.
TEST(Facade, RunFrameBeforeAnyLoadSendsNoCallback) {
  harness::install_callbacks();
  Emulator::set_video_callback(on_video);
  Emulator::power();
  Emulator::run_frame();
  EXPECT_EQ(harness::polls, 0);
  EXPECT_EQ(harness::samples, 0);
  EXPECT_EQ(frames_seen, 0);
  EXPECT_EQ(Emulator::memory_data(MemoryKind::WorkRam), nullptr);
  EXPECT_EQ(Emulator::memory_size(MemoryKind::WorkRam), 8192u);
  EXPECT_EQ(Emulator::state_size(), 0u);
  Emulator::set_video_callback(nullptr);
}

// 32 KiB of zero bytes, which the Z80 runs as NOPs, so a frame runs straight through it.
std::vector<std::uint8_t> sled(32 * 1024, 0x00);

void load_sled() {
  Emulator::load_sms_mapped(sled.data(), std::uint32_t(sled.size()), nullptr, 0, MapperKind::Sega, Region::Usa, 1);
}

// A load alone leaves the unit unpowered, so run_frame polls no input.
TEST(Facade, LoadedButNeverPoweredRunsNothing) {
  harness::install_callbacks();
  load_sled();
  Emulator::run_frame();
  EXPECT_EQ(harness::polls, 0);
  EXPECT_FALSE(unit().powered());
}

TEST(Facade, ExactlyOneInputPollPerFrame) {
  harness::install_callbacks();
  load_sled();
  Emulator::power();
  for (int frame = 1; frame <= 5; ++frame) {
    Emulator::run_frame();
    // polls counts from install_callbacks, so after frame n it must equal n.
    EXPECT_EQ(harness::polls, frame);
  }
  // About 735 sound-chip samples a frame.
  EXPECT_NEAR(harness::samples, 5 * 44100 / 60, 10);
}

TEST(Facade, ANewLoadForgetsTheOldPagesUntilPower) {
  harness::install_callbacks();
  load_sled();
  Emulator::power();
  Emulator::run_frame();
  std::vector<std::uint8_t> other(16 * 1024, 0x11);
  Emulator::load_sms_mapped(other.data(), std::uint32_t(other.size()), nullptr, 0, MapperKind::Sega, Region::Usa, 1);
  // Pages are 256 bytes, so 256 of them cover the 64 KiB address space; the load clears both the
  // cartridge and the console map of each until power rebuilds them.
  for (unsigned page = 0; page < 256; ++page) {
    EXPECT_EQ(unit().bus.page(page).cartridge->id, MemMap::Unmapped);
    EXPECT_EQ(unit().bus.page(page).console->id, MemMap::Unmapped);
  }
  Emulator::run_frame();
  EXPECT_EQ(harness::polls, 1);  // the earlier frame only
  Emulator::power();
  // Power maps the new 16 KiB image of 0x11 bytes at 0x0000.
  EXPECT_EQ(unit().bus.read(0x0000), 0x11);
}

TEST(Facade, MemoryByKind) {
  std::vector<std::uint8_t> ram(8192);
  harness::install_callbacks();
  Emulator::load_sms_mapped(sled.data(), std::uint32_t(sled.size()), ram.data(), 8192, MapperKind::Sega, Region::Usa,
                            1);
  EXPECT_EQ(Emulator::memory_data(MemoryKind::CartRam), ram.data());
  EXPECT_EQ(Emulator::memory_size(MemoryKind::CartRam), 8192u);
  EXPECT_EQ(Emulator::memory_size(MemoryKind::VideoRam), 16384u);
  EXPECT_EQ(Emulator::memory_data(MemoryKind::VideoRam), unit().video_ram.data);
  // Kinds outside the known ones, such as 3 or -1, answer null and 0.
  EXPECT_EQ(Emulator::memory_data(3), nullptr);
  EXPECT_EQ(Emulator::memory_size(-1), 0u);

  // An SG-1000 load moves work RAM to the unit's 1 KiB sg_ram and leaves no cartridge RAM.
  Emulator::load_sg1000(sled.data(), std::uint32_t(sled.size()));
  EXPECT_EQ(Emulator::memory_size(MemoryKind::WorkRam), 1024u);
  EXPECT_EQ(Emulator::memory_data(MemoryKind::WorkRam), unit().sg_ram.data);
  EXPECT_EQ(Emulator::memory_data(MemoryKind::CartRam), nullptr);
  EXPECT_EQ(Emulator::memory_size(MemoryKind::CartRam), 0u);
  Emulator::power();
  harness::run_frames(2);
  EXPECT_EQ(harness::polls, 2);

  Emulator::unload();
  EXPECT_EQ(Emulator::memory_data(MemoryKind::WorkRam), nullptr);
  EXPECT_EQ(Emulator::memory_size(MemoryKind::WorkRam), 1024u);  // answered without a cartridge

  // The battery RAM the unload freed is gone from both answers.
  Emulator::load_sms(sled.data(), std::uint32_t(sled.size()));
  // load_sms is given no RAM, yet reports 8 KiB of cartridge RAM, which the next unload frees.
  ASSERT_EQ(Emulator::memory_size(MemoryKind::CartRam), 8192u);
  Emulator::unload();
  EXPECT_EQ(Emulator::memory_data(MemoryKind::CartRam), nullptr);
  EXPECT_EQ(Emulator::memory_size(MemoryKind::CartRam), 0u);
}

TEST(Facade, RegionSettingsAndVersion) {
  Emulator::set_region(Region::Japan);
  Emulator::load_sms(sled.data(), std::uint32_t(sled.size()));
  EXPECT_EQ(Emulator::region(), Region::Japan);
  Emulator::set_region(Region::Auto);
  Emulator::load_sms(sled.data(), std::uint32_t(sled.size()));
  // Auto is resolved to a concrete region by the load.
  EXPECT_NE(Emulator::region(), Region::Auto);
  Emulator::set_region(Region::Usa);
  EXPECT_EQ(Emulator::state_version(), 323003u);
  const std::uint8_t header[12] = {0xBB, 0xED, 0x04, 0x00, 0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0x7E};
  // state_time reads the eight bytes after the first four as a little-endian count: 0x10 first and
  // 0x7E last give 0x7EDCBA9876543210; a header shorter than 12 bytes, or null, gives 0.
  EXPECT_EQ(Emulator::state_time(header, 12), 0x7EDCBA9876543210);
  EXPECT_EQ(Emulator::state_time(header, 11), 0);  // too short for its time stamp
  EXPECT_EQ(Emulator::state_time(nullptr, 12), 0);
}

TEST(Facade, LinkLoadGivesBothUnitsTheImage) {
  harness::install_callbacks();
  Emulator::load_gg(sled.data(), std::uint32_t(sled.size()), LoadMode::Link);
  EXPECT_TRUE(System::unit1.link_mode);
  EXPECT_TRUE(System::unit2.link_mode);
  // Link mode shares one image: both units point at the same ROM data and at each other, and a
  // frame of the pair still polls input once.
  EXPECT_EQ(System::unit2.rom.data, System::unit1.rom.data);
  EXPECT_EQ(System::unit2.rom.size(), System::unit1.rom.size());
  EXPECT_EQ(System::unit1.partner, &System::unit2);
  EXPECT_EQ(System::unit2.partner, &System::unit1);
  Emulator::power();
  harness::run_frames(3);
  EXPECT_EQ(harness::polls, 3);
  Emulator::unload();
  EXPECT_FALSE(System::unit2.link_mode);
}

// Reads the number on the line of /proc/self/status that begins with field; std::stol skips the
// spaces after the name and stops before the unit. Returns -1 when no line matches.
long status_kib(const char* field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
  return -1;
}

TEST(Facade, HundredPowerUnloadCyclesKeepMemoryFlat) {
  harness::install_callbacks();
  long before = 0;
  for (int cycle = 0; cycle < 101; ++cycle) {
    // The baseline is taken after the first cycle so one-time allocations are not counted; the
    // next 100 cycles are measured.
    if (cycle == 1) before = status_kib("VmSize:");
    load_sled();
    Emulator::power();
    Emulator::run_frame();
    Emulator::unload();
  }
  EXPECT_LT(status_kib("VmSize:") - before, 2048);  // a leak would hold 100 sets of stacks
  EXPECT_EQ(harness::polls, 101);
}

TEST(Facade, ImagesOfOddSizesRun) {
  for (const char* name : {"haroldo_sortem.sms", "haroldo_NanoWars.sms"}) {
    auto image = harness::read_file(std::string(VANTREL_TESTROMS) + "/sms/" + name);
    ASSERT_FALSE(image.empty()) << name;
    // A size that is not a multiple of 256 leaves the last page of the image short.
    ASSERT_NE(image.size() % 256, 0u);
    harness::install_callbacks();
    Emulator::load_sms_mapped(image.data(), std::uint32_t(image.size()), nullptr, 0, MapperKind::Sega, Region::Usa, 1);
    Emulator::power();
    harness::run_frames(120);
    EXPECT_EQ(harness::polls, 120) << name;
  }
}

}  // namespace
