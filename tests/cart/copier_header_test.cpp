// A copier's 512-byte header in front of an image of any whole number of
// 8 KiB pages: the picture is the one of the same image without it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "core/codes.h"
#include "devkit/headless/session.h"
#include "tests/support/harness.h"

namespace {

using Image = std::vector<std::uint8_t>;

// Sets the backdrop to the colour stored at 0x0100 and idles: a header left
// in place shifts that byte (and the program) by 512.
Image backdrop_program() {
  Image image = {0xF3,                    // di
                 0x3A, 0x00, 0x01,        // ld a,(0x0100)
                 0xD3, 0xBF, 0x3E, 0x87,  // out (0xbf),a; ld a,0x87
                 0xD3, 0xBF,              // out (0xbf),a: register 7
                 0x18, 0xFE};             // jr $
  image.resize(0x101, 0xFF);
  image[0x100] = 0x05;
  return image;
}

struct Case {
  int system;
  std::uint32_t kib;
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << (c.system == SystemType::Sg1000 ? "SG-1000 " : "SMS ") << c.kib << " KiB";
}

class CopierHeader : public ::testing::TestWithParam<Case> {};

std::uint64_t picture(Image image, int system) {
  headless::Session session;
  EXPECT_TRUE(session.load(std::move(image), system, Region::Usa));
  session.run_frames(60);
  return session.last_frame().hash();
}

TEST_P(CopierHeader, PictureIsTheUnheaderedOnes) {
  const Case& c = GetParam();
  Image image = c.system == SystemType::Sg1000 ? backdrop_program()
                                               : harness::read_file(VANTREL_TESTROMS "/sms/haroldo_sortem.sms");
  ASSERT_FALSE(image.empty());
  image.resize(c.kib * 1024, 0xFF);
  Image headered(512 + image.size(), 0x00);
  std::copy(image.begin(), image.end(), headered.begin() + 512);
  const std::uint64_t bare = picture(image, c.system);
  EXPECT_NE(bare, picture(Image(c.kib * 1024, 0xFF), c.system));  // the program draws something
  EXPECT_EQ(picture(headered, c.system), bare);
}

INSTANTIATE_TEST_SUITE_P(Table, CopierHeader, ::testing::ValuesIn([] {
                           std::vector<Case> cases;
                           for (int system : {int(SystemType::Sms), int(SystemType::Sg1000)})
                             for (std::uint32_t kib : {8u, 16u, 24u, 40u, 48u, 80u}) cases.push_back({system, kib});
                           return cases;
                         }()));

}  // namespace
