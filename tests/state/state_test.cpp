// The save-state image of a whole unit: its sizes, save-load-save, the run
// after a load, the refusals that must leave the game as it was, and the
// bounds a damaged image is brought within.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/codes.h"
#include "core/emulator.h"
#include "core/md5.h"
#include "core/rom_database.h"
#include "core/system.h"
#include "lib/bytes/little_endian.h"
#include "tests/state/busy_cartridge.h"
#include "tests/state/saved_image.h"

namespace {

using Image = std::vector<std::uint8_t>;

// Blocks after the header: System (25,609 plus cartridge RAM), Bus, Cpu,
// SN76489, YM2413, Vdp, Controllers.
constexpr std::uint32_t kImageSize = 12 + 25609 + 25 + 75 + 83 + 5782 + 1202 + 45;
static_assert(kImageSize == 32833);
constexpr std::uint32_t kBusBlock = 12 + 25609;
constexpr std::uint32_t kCpuBlock = kBusBlock + 25;
// Behind the three console memories and the cartridge RAM.
constexpr std::uint32_t kRegionField = 12 + 16384 + 8192 + 1024 + 4;

std::uint64_t frames_hash = 0, samples_hash = 0;
long sample_count = 0;

void mix(std::uint64_t& hash, std::uint64_t value) { hash = (hash ^ value) * 0x100000001B3ull; }

void on_audio(std::int32_t left, std::int32_t right, int source) {
  ++sample_count;
  mix(samples_hash, std::uint64_t(std::uint32_t(left)) << 32 | std::uint32_t(right));
  mix(samples_hash, std::uint64_t(source));
}
void on_video(const std::uint16_t* pixels, std::uint16_t width, std::uint16_t height, int, int screen) {
  for (int i = 0; i < width * height; ++i) mix(frames_hash, pixels[i]);
  mix(frames_hash, std::uint64_t(screen));
}
std::int16_t on_input(int, int, int) { return 0; }

struct Output {
  std::uint64_t frames, samples;
  long count;
  bool operator==(const Output&) const = default;
};

Output run_frames(int count) {
  frames_hash = samples_hash = 0xCBF29CE484222325ull;
  sample_count = 0;
  for (int i = 0; i < count; ++i) Emulator::run_frame();
  return {frames_hash, samples_hash, sample_count};
}

Image rom = state_test::busy_cartridge();
Image cart_ram;

void start(std::uint32_t ram_size = 0, int region = Region::Japan) {
  Emulator::set_audio_callback(on_audio);
  Emulator::set_video_callback(on_video);
  Emulator::set_input_callback(on_input);
  Emulator::set_fm(true);
  cart_ram.assign(ram_size, 0x5A);
  Emulator::load_sms_mapped(rom.data(), std::uint32_t(rom.size()), ram_size ? cart_ram.data() : nullptr, ram_size,
                            MapperKind::Sega, region, 1);
  Emulator::power();
}

using state_test::save;
using state_test::without_stamp;

TEST(StateImage, SizeIsTheBlocksPlusTheCartridgeRam) {
  start();
  EXPECT_EQ(Emulator::state_size(), kImageSize);
  start(8192);
  EXPECT_EQ(Emulator::state_size(), kImageSize + 8192);
  Image sg(48 * 1024, 0x00);
  Emulator::load_sg1000(sg.data(), std::uint32_t(sg.size()));
  EXPECT_EQ(Emulator::state_size(), kImageSize);
  Emulator::unload();
  EXPECT_EQ(Emulator::state_size(), 0u);
}

TEST(StateImage, HeaderHoldsVersionAndTime) {
  start();
  run_frames(5);
  const std::int64_t before = std::time(nullptr);
  const Image image = save();
  EXPECT_EQ(get_le32(image.data()), Emulator::state_version());
  EXPECT_GE(Emulator::state_time(image.data(), std::uint32_t(image.size())), before);
  EXPECT_LE(Emulator::state_time(image.data(), std::uint32_t(image.size())), std::time(nullptr));
}

TEST(StateImage, SaveLoadSaveGivesTheSameImage) {
  start(8192);
  run_frames(20);
  const Image first = save();
  ASSERT_TRUE(Emulator::load_state(first.data(), std::uint32_t(first.size())));
  EXPECT_EQ(without_stamp(save()), without_stamp(first));
}

// Loading an image at once must not disturb anything that follows, samples
// from the sound chip's buffers included.
TEST(StateImage, FramesAndSamplesAfterALoadMatchTheSavedRun) {
  start(8192);
  run_frames(30);
  const Image image = save();
  const Output saved_run = run_frames(40);

  start(8192);
  run_frames(30);
  save();
  ASSERT_TRUE(Emulator::load_state(image.data(), std::uint32_t(image.size())));
  EXPECT_EQ(run_frames(40), saved_run);
  EXPECT_GT(saved_run.count, 0);
  EXPECT_NE(saved_run.frames, 0xCBF29CE484222325ull);
}

TEST(StateImage, ALoadLaterInTheGameReturnsToTheSavedPoint) {
  start(8192);
  run_frames(30);
  const Image image = save();
  run_frames(40);
  const Image after = save();

  run_frames(25);
  ASSERT_TRUE(Emulator::load_state(image.data(), std::uint32_t(image.size())));
  run_frames(40);
  EXPECT_EQ(without_stamp(save()), without_stamp(after));
}

enum class Refusal { WrongVersion, LoadShort, SaveCapacityShort, BadRegion };

class StateRefusal : public ::testing::TestWithParam<Refusal> {};

// Each refusal is followed by the frames and state of a run that never tried.
TEST_P(StateRefusal, LeavesTheEmulationAsItWas) {
  start(8192);
  run_frames(10);
  Image image = save();
  run_frames(7);
  const Image reference_now = save();
  const Output reference = run_frames(12);
  const Image reference_end = save();

  start(8192);
  run_frames(17);
  save();
  Image buffer(Emulator::state_capacity(), 0xC3);
  const Image untouched = buffer;
  std::uint32_t size = std::uint32_t(image.size());
  switch (GetParam()) {
    case Refusal::WrongVersion: image[0] ^= 1; break;
    case Refusal::LoadShort: --size; break;
    case Refusal::BadRegion: image[kRegionField + 8192] = Region::Auto; break;
    case Refusal::SaveCapacityShort: {
      std::uint32_t length = 1;
      EXPECT_EQ(Emulator::save_state(buffer.data(), Emulator::state_capacity() - 1, length), StateSave::NoRoom);
      EXPECT_EQ(length, 0u);
    }
      EXPECT_EQ(buffer, untouched);
      break;
  }
  if (GetParam() != Refusal::SaveCapacityShort) {
    EXPECT_FALSE(Emulator::load_state(image.data(), size));
  }
  EXPECT_EQ(without_stamp(save()), without_stamp(reference_now));
  EXPECT_EQ(run_frames(12), reference);
  EXPECT_EQ(without_stamp(save()), without_stamp(reference_end));
}

INSTANTIATE_TEST_SUITE_P(Table, StateRefusal,
                         ::testing::Values(Refusal::WrongVersion, Refusal::LoadShort, Refusal::SaveCapacityShort,
                                           Refusal::BadRegion));

TEST(StateRefusal, NoCartridge) {
  start();
  run_frames(3);
  const Image image = save();
  Emulator::unload();
  Image buffer(image.size(), 0xC3);
  std::uint32_t length = 0;
  EXPECT_EQ(Emulator::save_state(buffer.data(), std::uint32_t(buffer.size()), length), StateSave::NoStates);
  EXPECT_EQ(buffer, Image(image.size(), 0xC3));
  const std::uint8_t before = System::unit1.work_ram.data[0];
  EXPECT_FALSE(Emulator::load_state(image.data(), std::uint32_t(image.size())));
  EXPECT_EQ(System::unit1.work_ram.data[0], before);
}

TEST(StateRefusal, LinkedGameGear) {
  Image gg = rom;
  Emulator::load_gg(gg.data(), std::uint32_t(gg.size()), LoadMode::Link);
  Emulator::power();
  run_frames(3);
  Image buffer(Emulator::state_size() + 16, 0xC3);
  const Image untouched = buffer;
  std::uint32_t length = 0;
  EXPECT_EQ(Emulator::save_state(buffer.data(), std::uint32_t(buffer.size()), length), StateSave::NoStates);
  EXPECT_EQ(buffer, untouched);
  EXPECT_FALSE(Emulator::load_state(buffer.data(), std::uint32_t(buffer.size())));
  Emulator::unload();
}

// On the list of Game Gear cartridges run as a Master System, a link load
// leaves a unit of its own, which saves and loads like any other.
TEST(StateImage, LinkedGameGearRunAsMasterSystemSaves) {
  static Image gg = rom;
  gg[0x7000] = 0x47;  // a digest of its own
  static const std::string digest = Md5::hex_digest(gg.data(), gg.size());
  System::unit1.cart.database.append(RomDatabase::GameGearAsSms, {digest, 0});
  Emulator::load_gg(gg.data(), std::uint32_t(gg.size()), LoadMode::Link);
  ASSERT_TRUE(System::unit1.runs_as_sms());
  EXPECT_EQ(Emulator::state_size(), kImageSize + System::unit1.battery_ram.size());
  Emulator::power();
  run_frames(3);
  const Image image = save();
  EXPECT_TRUE(Emulator::load_state(image.data(), std::uint32_t(image.size())));
  Emulator::unload();
}

constexpr std::uint32_t kPsgBlock = kCpuBlock + 75;
constexpr std::uint32_t kFmBlock = kPsgBlock + 83;
constexpr std::uint32_t kVdpBlock = kFmBlock + 5782;
constexpr std::uint32_t kControllersBlock = kVdpBlock + 1202;

// Fields a damaged image may hold that would index past a table or keep a
// frame from ending: the load brings them within bounds and frames still end.
struct Damage {
  std::uint32_t offset;
  std::vector<std::uint8_t> bytes;
};

class StateDamage : public ::testing::TestWithParam<Damage> {};

TEST_P(StateDamage, LoadsWithinBoundsAndFramesEnd) {
  Emulator::set_port_device(0, DeviceKind::Lightgun);
  Emulator::set_port_device(1, DeviceKind::SportsPad);
  start();
  run_frames(5);
  Image image = save();
  const Damage& damage = GetParam();
  std::copy(damage.bytes.begin(), damage.bytes.end(), image.begin() + damage.offset);
  ASSERT_TRUE(Emulator::load_state(image.data(), std::uint32_t(image.size())));
  EXPECT_LT(System::unit1.cpu.line, System::unit1.cpu.lines_per_frame());
  EXPECT_EQ(System::unit1.cpu.h_position % 2, 0);
  EXPECT_LT(System::unit1.cpu.h_position, 684);
  run_frames(3);  // each ends at the frame's last line
  EXPECT_EQ(System::unit1.cpu.line, System::unit1.cpu.lines_per_frame());
  Emulator::set_port_device(0, DeviceKind::None);
  Emulator::set_port_device(1, DeviceKind::None);
}

INSTANTIATE_TEST_SUITE_P(Table, StateDamage,
                         ::testing::Values(Damage{kCpuBlock + 52, {0xFF, 0xFF}},              // line
                                           Damage{kCpuBlock + 54, {0x01, 0x00}},              // odd horizontal position
                                           Damage{kCpuBlock + 54, {0xFE, 0xFF}},              // past the line's end
                                           Damage{kCpuBlock + 71, {0x00, 0x00, 0x00, 0x80}},  // CPU clock
                                           Damage{kPsgBlock + 16, {0xFF, 0xFF, 0xFF, 0x7F}},  // amplitude
                                           Damage{kPsgBlock + 52, {0x00, 0x00, 0x00, 0x80}},  // level
                                           Damage{kPsgBlock + 73, {0x03, 0x00, 0x00, 0x00}},  // noise period
                                           Damage{kPsgBlock + 79, {0x00, 0x00, 0x00, 0x80}},  // sound clock
                                           Damage{kFmBlock + 5778, {0xFF, 0xFF, 0xFF, 0x7F}},  // FM clock
                                           Damage{kFmBlock + 0, {0xFF, 0xFF, 0xFF, 0xFF}},     // FM attack rate
                                           Damage{kBusBlock + 15, {0xFF, 0xFF}},               // EEPROM command
                                           Damage{kBusBlock + 17, {0xFF, 0xFF, 0xFF, 0x7F}},   // EEPROM state
                                           Damage{kBusBlock + 22, {0xFF}},                     // EEPROM bit count
                                           Damage{kVdpBlock + 0, {0xFF, 0xFF, 0xFF, 0xFF}},    // column
                                           Damage{kVdpBlock + 6, {0xFF, 0xFF}},                // output row count
                                           Damage{kVdpBlock + 16, {0xFF, 0xFF}},               // colour RAM value
                                           Damage{kVdpBlock + 99, {0xFF, 0xFF}},               // output x
                                           Damage{kVdpBlock + 885, {0xFF, 0xFF}},  // background write position
                                           Damage{kVdpBlock + 887, {0xFF}},        // sprites found
                                           Damage{kVdpBlock + 889, {0xFF}},        // sprite evaluation index
                                           Damage{kVdpBlock + 890, {0x00, 0x00, 0x00, 0x80}},  // line evaluated
                                           Damage{kVdpBlock + 894, {0xFF, 0xFF}},  // sprite height and width
                                           Damage{kVdpBlock + 896, {0xFF, 0xFF}},  // found sprite and its row
                                           Damage{kVdpBlock + 1168, {0xFF, 0xFF, 0xFF, 0xFF}},  // video line and dot
                                           Damage{kVdpBlock + 1172, {0xFF, 0xFF, 0xFF}},        // borders and blanking
                                           Damage{kVdpBlock + 1176, {0xFF, 0xFF, 0xFF, 0xFF}},  // pending access
                                           Damage{kVdpBlock + 1196, {0xFF, 0x55}},              // mode and height
                                           Damage{kVdpBlock + 1198, {0x00, 0x00, 0x00, 0x80}},  // video clock
                                           Damage{kControllersBlock + 3, {0xFF, 0xFF, 0xFF, 0x7F}},  // phaser x
                                           Damage{kControllersBlock + 7, {0x00, 0x00, 0x00, 0x80}},  // phaser y
                                           Damage{kControllersBlock + 24 + 18, {0xFF, 0xFF}},        // sports-pad timer
                                           Damage{kControllersBlock + 24 + 17, {0xFF}}));  // sports-pad nibble

// A found-sprite count above the limit of the mode the registers select
// (a Mode 4 count in a TMS9918 mode, or any count on an SG-1000): the load
// brings it to that limit, and the evaluation of the lines that follow never
// passes it, so no found sprite is stored beyond the table.
struct SpriteCount {
  int system;
  std::uint8_t reg0, reg1;  // the mode the image selects
  std::uint8_t found;
  unsigned limit;
};

class StateSpriteCount : public ::testing::TestWithParam<SpriteCount> {};

TEST_P(StateSpriteCount, StaysWithinTheModesLimit) {
  const SpriteCount& c = GetParam();
  static Image sg = rom;
  if (c.system == SystemType::Sg1000) {
    Emulator::load_sg1000(sg.data(), std::uint32_t(sg.size()));
    Emulator::power();
  } else {
    start();
  }
  run_frames(3);
  Image image = save();
  image[kVdpBlock + 80] = c.reg0;
  image[kVdpBlock + 81] = c.reg1;
  image[kVdpBlock + 887] = c.found;
  image[kVdpBlock + 888] = 0;  // evaluation still running
  image[kVdpBlock + 889] = 0;
  std::fill(image.begin() + kVdpBlock + 890, image.begin() + kVdpBlock + 894, 0);  // line 0
  ASSERT_TRUE(Emulator::load_state(image.data(), std::uint32_t(image.size())));
  const Vdp& vdp = System::unit1.vdp;
  EXPECT_LE(vdp.sprites_found, c.limit);
  run_frames(3);
  EXPECT_LE(vdp.sprites_found, c.limit);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StateSpriteCount,
    ::testing::Values(SpriteCount{SystemType::Sms, 0x00, 0xE0, 6, Vdp::tms_sprite_limit},  // Graphics I
                      SpriteCount{SystemType::Sms, 0x02, 0xE0, 9, Vdp::tms_sprite_limit},  // Graphics II
                      SpriteCount{SystemType::Sg1000, 0x02, 0xE0, 7, Vdp::tms_sprite_limit},
                      SpriteCount{SystemType::Sg1000, 0x06, 0xE0, 9, Vdp::tms_sprite_limit},  // no M4 there
                      SpriteCount{SystemType::Sms, 0x06, 0xE0, 200, Vdp::mode4_sprite_limit}));

}  // namespace
