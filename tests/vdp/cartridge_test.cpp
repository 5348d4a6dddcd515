// Real programs: two must show the real hardware's picture pixel for pixel,
// the others must reach their title pictures. Every picture compared is
// written as a PNG under the test output folder for a person to look at; the
// hashes were pinned after looking at those pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "devkit/headless/frame_image.h"
#include "devkit/png/png_file.h"
#include "tests/vdp/script.h"

namespace {

std::string output(const std::string& name) {
  std::filesystem::create_directories(VANTREL_TEST_OUTPUT "/vdp");
  return VANTREL_TEST_OUTPUT "/vdp/" + name + ".png";
}

headless::Frame run(const std::string& file, int system, long frames) {
  headless::Session session;
  EXPECT_TRUE(session.load_file(VANTREL_TESTROMS "/" + file, system, Region::Usa));
  session.run_frames(frames);
  return session.last_frame();
}

// The 256 x 192 active area of a 192-line Master System frame.
headless::Image active_area(const headless::Frame& frame) { return headless::crop(frame.image(), 13, 26, 256, 192); }

// Where the reference pixel for picture pixel (x, y) is, or false where the
// reference cannot be compared.
using Mapping = bool (*)(unsigned& x, unsigned y);

bool same_place(unsigned&, unsigned) { return true; }

// Sprite.sms leaves register 0 at its power value 0x36, whose left column
// blank shows the (black) backdrop over columns 0-7; the console of the
// reference picture had it clear. And the reference shows picture column 129
// twice (the capture's scaler): across the sprites, rows 93-100, every pixel
// from x = 129 on is found one column further right.
bool sprite_reference(unsigned& x, unsigned y) {
  if (x < 8) return false;
  if (y >= 93 && y <= 100 && x >= 129 && x < 255) ++x;
  return true;
}

TEST(VdpCartridge, PicturesOfTheRealHardware) {
  struct Row {
    const char* name;
    Mapping mapping;
  } rows[] = {{"HelloWorld", same_place}, {"Sprite", sprite_reference}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const headless::Frame frame = run(std::string("sms/") + row.name + ".sms", SystemType::Sms, 120);
    ASSERT_EQ(frame.height, 242u);
    const headless::Image picture = active_area(frame);
    pngfile::write(output(row.name), picture);
    const headless::Image expected = pngfile::read(VANTREL_TESTROMS "/sms/" + std::string(row.name) + ".png");
    ASSERT_EQ(expected.width, 256u);
    ASSERT_EQ(expected.height, 192u);
    unsigned differ = 0;
    for (unsigned y = 0; y < 192; ++y)
      for (unsigned x = 0; x < 256; ++x) {
        unsigned at = x;
        if (!row.mapping(at, y)) continue;
        if (!std::equal(picture.pixel(x, y), picture.pixel(x, y) + 3, expected.pixel(at, y)) && differ++ < 5)
          ADD_FAILURE() << x << "," << y;
      }
    EXPECT_EQ(differ, 0u);
  }
}

TEST(VdpCartridge, TitlePictures) {
  struct Row {
    const char* file;
    int system;
    long frames;
    std::uint64_t hash;
  } rows[] = {
      {"sms/SMSAudio.sms", SystemType::Sms, 300, 0x971253c3ea1920a6ull},
      {"sms/haroldo_PongMaster4k.sms", SystemType::Sms, 300, 0xb8076313de3a1511ull},
      {"sms/haroldo_ArtilleryMaster8k.sms", SystemType::Sms, 300, 0x1f183ab7ab4106bdull},
      {"sms/haroldo_sortem.sms", SystemType::Sms, 300, 0x1c99962c3de87f7dull},
      {"sms/haroldo_NanoWars.sms", SystemType::Sms, 300, 0x9b7dc9e28423f3e0ull},
      // A sound test: its picture is one plain colour on the backdrop.
      {"sms/banjo_dktest_fm_psg.sms", SystemType::Sms, 300, 0xa654b99ead59a5e5ull},
      {"sg1000/mojon_che_man_ntsc.sg", SystemType::Sg1000, 300, 0x7a0284ba7ad75d68ull},
      {"sg1000/mojon_jet_paco_ntsc.sg", SystemType::Sg1000, 300, 0x0318193f2d5dd556ull},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    const headless::Frame frame = run(row.file, row.system, row.frames);
    ASSERT_EQ(frame.height, 242u);
    const std::string name = std::filesystem::path(row.file).stem();
    pngfile::write(output(name), frame.image());
    const std::set<std::uint16_t> colours(frame.pixels.begin(), frame.pixels.end());
    EXPECT_GE(colours.size(), 2u);
    EXPECT_EQ(frame.hash(), row.hash) << std::hex << frame.hash();
  }
}

}  // namespace
