// The chip runs the dots nothing can observe at once. Run with every dot one
// at a time instead, programs must give the same frames and samples and, at
// a save point after every frame, the same state image: every field a save
// holds is what the dot-by-dot chip holds there.
#include <gtest/gtest.h>

#include <vector>

#include "core/vdp.h"
#include "tests/program_hashes/fresh_process.h"
#include "tests/program_hashes/hash_cases.h"
#include "tests/program_hashes/raster_scripts.h"
#include "tests/vdp/script.h"

namespace {

using hash_cases::Case;
using hash_cases::fixture;
using hash_cases::linked;
using hash_cases::on;
using hash_cases::testrom;

constexpr long kFrames = 240;

// Game Gear colour pairs streamed into entry 0 of the picture from a line
// that moves each frame: the even byte fills the latch, the odd one changes
// the colour at its slot.
std::vector<std::uint8_t> game_gear_colour_stream() {
  vdp_test::Script s = vdp_test::mode4_screen();
  s.reg(1, VdpReg1::DisplayEnable);
  for (unsigned frame = 0; frame < 120; ++frame) {
    s.wait_frame().wait_vcount(std::uint8_t(30 + frame % 120));
    for (unsigned k = 0; k < 4; ++k) s.cram(0, {std::uint8_t(frame * 4 + k), std::uint8_t(k)});
  }
  return s.image();
}

// Name-table bytes streamed over line ends into the row about to be shown,
// while the display is switched off and on again from a line that moves
// each frame, down into the bottom border and the blanking: the slots of the
// next line differ from the current one's.
std::vector<std::uint8_t> name_stream_over_line_ends() {
  vdp_test::Script s = vdp_test::mode4_screen();
  s.vram(0x0020, vdp_test::solid_tile(5)).cram(0, {0x00, 0x3F, 0x0C, 0x30, 0x03, 0x2A});
  s.reg(1, VdpReg1::DisplayEnable);
  for (unsigned frame = 0; frame < 100; ++frame) {
    const unsigned at = 150 + frame % 50;
    const std::uint16_t row = std::uint16_t(0x3800 + std::min(at / 8 + 1, 23u) * 64);
    std::vector<std::uint8_t> names(48);
    for (std::size_t i = 0; i < names.size(); ++i) names[i] = std::uint8_t((i + frame) % 3 == 0);
    s.wait_frame().wait_vcount(std::uint8_t(at)).reg(1, 0).vram(row, names).reg(1, VdpReg1::DisplayEnable);
    s.fill(std::uint16_t(row + 16), std::uint8_t(frame & 1), 40);
  }
  return s.image();
}

// A picture whose sprites (all of tile 0) show in solid colour 3 wherever
// their Y bytes put them.
vdp_test::Script solid_sprites_screen() {
  vdp_test::Script s = vdp_test::mode4_screen();
  s.vram(0x0000, vdp_test::solid_tile(3)).cram(16, {0x00, 0x30, 0x0C, 0x03});
  s.reg(1, VdpReg1::DisplayEnable);
  return s;
}

// Sprite Y bytes streamed while the lines they fall on are evaluated, from
// a line that moves each frame: each evaluation step must read the table as
// it stands at its own dot, before or after each write.
std::vector<std::uint8_t> sprite_y_stream() {
  vdp_test::Script s = solid_sprites_screen();
  for (unsigned frame = 0; frame < 100; ++frame) {
    const unsigned at = 20 + frame % 150;
    std::vector<std::uint8_t> ys(64);
    for (std::size_t i = 0; i < ys.size(); ++i) ys[i] = std::uint8_t(at + (i * 13 + frame * 3) % 128);
    s.wait_frame().wait_vcount(std::uint8_t(at)).vram(0x3F00, ys);
  }
  return s.image();
}

// Sprite Y bytes written on the last line of the top border, while the
// first line's sprites are evaluated, over entries that move each frame.
std::vector<std::uint8_t> sprite_y_stream_in_border() {
  vdp_test::Script s = solid_sprites_screen();
  for (unsigned frame = 0; frame < 120; ++frame) {
    const std::uint8_t y = (frame & 1) ? 0xFF : 0xE0;  // on the first line, or above the picture
    s.wait_frame().wait_vcount(0xFF).fill(std::uint16_t(0x3F10 + frame % 40), y, 6);
  }
  return s.image();
}

// Text mode with names, patterns and colours streamed from a line that
// moves each frame, sprites in the table it does not show, and now and then
// a frame of Graphics I, whose sprites do show.
std::vector<std::uint8_t> text_stream() {
  vdp_test::Script s;
  s.reg(0, 0).reg(1, VdpReg1::M1).reg(2, 0x02).reg(3, 0x00).reg(4, 0x00).reg(5, 0x36).reg(6, 0x07).reg(7, 0xF4);
  std::vector<std::uint8_t> patterns(2048), names(960);
  for (std::size_t k = 0; k < patterns.size(); ++k) patterns[k] = std::uint8_t(k * 37 + (k >> 5));
  for (std::size_t i = 0; i < names.size(); ++i) names[i] = std::uint8_t(i * 7);
  s.vram(0x0000, patterns).vram(0x0800, names).fill(0x2000, 0x71, 32).fill(0x1B00, 49, 24).fill(0x1B18, 0xD0, 1);
  s.fill(0x3800, 0xFF, 8);
  for (unsigned frame = 0; frame < 100; ++frame) {
    const unsigned at = 10 + frame % 170;
    const std::uint8_t mode = frame % 8 == 7 ? 0 : VdpReg1::M1;
    std::vector<std::uint8_t> stream(12);
    for (std::size_t i = 0; i < stream.size(); ++i) stream[i] = std::uint8_t(frame * 5 + i);
    s.wait_frame().wait_vcount(std::uint8_t(at)).reg(1, mode | VdpReg1::DisplayEnable);
    s.vram(std::uint16_t(0x0800 + (at / 8 + 1) % 24 * 40 + frame % 28), stream);
    s.vram(std::uint16_t((frame * 8) % 2048), stream).reg(7, std::uint8_t(frame * 0x13));
  }
  return s.image();
}

struct Recording {
  std::vector<std::uint64_t> frames;
  std::vector<std::uint64_t> states;
  std::uint64_t samples = unit_run::kStart;
};

// In a process of its own, as the hash cases: a unit keeps some of what the
// run before it left.
Recording record(const Case& c, bool every_dot) {
  const auto bytes = unit_run::in_fresh_process([&] {
    Vdp::every_dot = every_dot;
    unit_run::Run run(c.image(), c.setup);
    std::vector<std::uint64_t> states;
    for (long i = 0; i < kFrames; ++i) {
      run.frames(1);
      std::uint64_t hash = unit_run::kStart;
      for (std::uint8_t byte : run.save()) hash = unit_run::fold(hash, byte);
      states.push_back(hash);
    }
    std::uint64_t samples = unit_run::kStart;
    for (std::int32_t value : run.sample_list()) samples = unit_run::fold(samples, std::uint32_t(value));
    return unit_run::Packer().put(run.frame_list()).put(states).put(samples).bytes();
  });
  Recording result;
  EXPECT_TRUE(bytes);
  if (bytes) {
    unit_run::Unpacker unpack(*bytes);
    unpack.get(result.frames);
    unpack.get(result.states);
    unpack.get(result.samples);
  }
  return result;
}

class VdpStretches : public ::testing::TestWithParam<Case> {};

TEST_P(VdpStretches, MatchTheChipRunDotByDot) {
  const Recording reference = record(GetParam(), true);
  const Recording stretches = record(GetParam(), false);
  ASSERT_EQ(reference.states.size(), std::size_t(kFrames));
  ASSERT_EQ(stretches.frames.size(), reference.frames.size());
  for (std::size_t i = 0; i < reference.frames.size(); ++i)
    ASSERT_EQ(stretches.frames[i], reference.frames[i]) << "frame " << i;
  for (std::size_t i = 0; i < reference.states.size(); ++i)
    ASSERT_EQ(stretches.states[i], reference.states[i]) << "state after frame " << i;
  EXPECT_EQ(stretches.samples, reference.samples);
}

using S = SystemType;
using R = Region;

INSTANTIATE_TEST_SUITE_P(
    Programs, VdpStretches,
    ::testing::Values(
        Case{"NanoWars", testrom("sms/haroldo_NanoWars.sms"), on(S::Sms), {}},
        // Video writes every 72 dots: accesses started while the chip lags,
        // and save points sought while one of them has not begun.
        Case{"busy", fixture("hash_busy"), on(S::Sms), {}},
        Case{"busy_sg1000", fixture("hash_busy"), on(S::Sg1000), {}},
        Case{"sortem_europe", testrom("sms/haroldo_sortem.sms"), on(S::Sms, R::Europe), {}},
        Case{"Sprite", testrom("sms/Sprite.sms"), on(S::Sms), {}},
        Case{"che_man", testrom("sg1000/mojon_che_man_ntsc.sg"), on(S::Sg1000), {}},
        Case{"raster_mode4", [] { return raster::mode4_image(false); }, on(S::Sms), {}},
        Case{"raster_mode4_tall_europe", [] { return raster::mode4_image(true); }, on(S::Sms, R::Europe), {}},
        Case{"raster_mode4_game_gear", [] { return raster::mode4_image(false); }, on(S::GameGear), {}},
        Case{"game_gear_colour_stream", game_gear_colour_stream, on(S::GameGear), {}},
        Case{"name_stream_over_line_ends", name_stream_over_line_ends, on(S::Sms), {}},
        Case{"sprite_y_stream", sprite_y_stream, on(S::Sms), {}},
        Case{"sprite_y_stream_in_border", sprite_y_stream_in_border, on(S::Sms), {}},
        Case{"name_stream_over_line_ends_europe", name_stream_over_line_ends, on(S::Sms, R::Europe), {}},
        Case{"raster_tms_sg1000", [] { return raster::tms_image(); }, on(S::Sg1000, R::Japan), {}},
        Case{"text_stream_sg1000", text_stream, on(S::Sg1000, R::Japan), {}},
        Case{"text_stream_sms", text_stream, on(S::Sms), {}},
        // Bytes streamed 28 cycles apart, to and from a slot in every cell.
        Case{"text_access_sg1000", fixture("text_access", 32 * 1024), on(S::Sg1000, R::Japan), {}},
        Case{"text_access_sms", fixture("text_access", 32 * 1024), on(S::Sms), {}},
        // A linked pair: the link port's quiet stretches counted without its
        // co-thread, against the port run at every catch-up.
        Case{"linked_stream", fixture("hash_link_stream", 32 * 1024), linked(), {}},
        Case{"linked_pair", fixture("hash_link_pair", 32 * 1024), linked("0-599:start"), {}}),
    hash_cases::case_name);

}  // namespace
