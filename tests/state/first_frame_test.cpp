// The first frame after a load is the one an uninterrupted run sends there,
// also when the save point lies deep inside a frame: a program halted at the
// frame's end reaches its first instruction boundary only at its interrupt,
// below rows that nothing after the load could draw again.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/codes.h"
#include "core/emulator.h"
#include "core/system.h"
#include "tests/state/saved_image.h"
#include "tests/support/harness.h"

namespace {

using Image = std::vector<std::uint8_t>;

struct Picture {
  std::vector<std::uint16_t> pixels;
  unsigned width = 0, height = 0;
  bool operator==(const Picture&) const = default;
};

std::vector<Picture> pictures;

void on_video(const std::uint16_t* pixels, std::uint16_t width, std::uint16_t height, int, int) {
  pictures.push_back({{pixels, pixels + std::size_t(width) * height}, width, height});
}

struct Case {
  const char* name;
  int system;
  int region;
  std::uint8_t reload;  // 0: the frame interrupt wakes the program, else the line interrupt
  // Where the save point lies at the least: below the rows the picture
  // sends (the Game Gear's begin at line 24).
  unsigned lowest_save_line;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

constexpr int kFramesBeforeSave = 30;

class FirstFrame : public ::testing::TestWithParam<Case> {
 protected:
  void start() {
    rom_ = harness::fixture("halted_picture", 32 * 1024);
    rom_[0x100] = GetParam().reload;
    harness::install_callbacks();
    Emulator::set_video_callback(on_video);
    Emulator::set_region(GetParam().region);
    if (GetParam().system == SystemType::GameGear)
      Emulator::load_gg(rom_.data(), std::uint32_t(rom_.size()), LoadMode::Normal);
    else
      Emulator::load_sms(rom_.data(), std::uint32_t(rom_.size()));
    Emulator::power();
    pictures.clear();
  }
  void TearDown() override {
    Emulator::unload();
    Emulator::set_video_callback(nullptr);
    Emulator::set_region(Region::Usa);
  }

  Image rom_;
};

using state_test::save;

// The pictures of the next `frames` frames.
std::vector<Picture> next_pictures(int frames) {
  pictures.clear();
  harness::run_frames(frames);
  return pictures;
}

TEST_P(FirstFrame, IsTheUninterruptedRunsPicture) {
  start();
  harness::run_frames(kFramesBeforeSave);
  const Image state = save();
  // The program waits in HALT at the frame's end: the state is taken where
  // its interrupt woke it, inside the next frame.
  EXPECT_GE(System::unit1.vdp.line, GetParam().lowest_save_line);
  const std::vector<Picture> straight = next_pictures(3);
  ASSERT_EQ(straight.size(), 3u);

  start();
  harness::run_frames(5);
  ASSERT_TRUE(Emulator::load_state(state.data(), std::uint32_t(state.size())));
  const std::vector<Picture> loaded = next_pictures(3);
  ASSERT_EQ(loaded.size(), 3u);
  EXPECT_TRUE(loaded[0] == straight[0]) << "the first frame after the load";
  EXPECT_TRUE(loaded == straight);
  EXPECT_FALSE(straight[0] == straight[1]) << "the program moves its picture every frame";
}

INSTANTIATE_TEST_SUITE_P(Programs, FirstFrame,
                         ::testing::Values(Case{"frame_interrupt", SystemType::Sms, Region::Usa, 0, 192},
                                           Case{"line_interrupt", SystemType::Sms, Region::Usa, 15, 15},
                                           Case{"europe", SystemType::Sms, Region::Europe, 0, 192},
                                           Case{"game_gear_frame_interrupt", SystemType::GameGear, Region::Usa, 0, 192},
                                           Case{"game_gear_line_interrupt", SystemType::GameGear, Region::Usa, 47, 47}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
