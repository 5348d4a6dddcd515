// Golden pictures: the test card of each format through each filter and NTSC
// preset. Every run writes the pictures as PNG files into the test output
// folder (filters/<name>.png) for a person to look at; the hashes below lock
// the pictures that were looked at and found right.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/codes.h"
#include "devkit/png/png_file.h"
#include "devkit/test_card/test_card.h"
#include "host/color_tables.h"
#include "host/filter_ntsc.h"
#include "tests/filters/frame_harness.h"

namespace {

// FNV-1a over the size and the reported pixels, row by row.
std::uint64_t picture_hash(const Surface& s) {
  // Each value is fed as four bytes, lowest first; every byte is XORed into h and h is then
  // multiplied, so both byte order and pixel order change the result.
  std::uint64_t h = 0xCBF29CE484222325ull;
  auto add = [&h](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) h = (h ^ ((v >> (8 * i)) & 0xFF)) * 0x100000001B3ull;
  };
  // The size goes in first, so a 2x3 and a 3x2 picture with the same six pixels still hash
  // differently.
  add(std::uint32_t(s.width));
  add(std::uint32_t(s.height));
  // Only the reported width and height are read through at(), so the canary-filled spare columns
  // and rows never enter the hash.
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x) add(s.at(x, y));
  return h;
}

// One case: name is also the PNG file name, kind and preset go to select_filter, and hash is the
// locked picture_hash value; direct rows pass preset 0.
struct Golden {
  const char* name;
  int format, kind, preset;
  std::uint64_t hash;
};

constexpr int direct = ColorTables::Direct, ntsc = ColorTables::Ntsc;
constexpr Golden goldens[] = {
    {"sms_direct", ColorFormat::Sms, direct, 0, 0x9337E3980DFAFE6C},
    {"sms_composite", ColorFormat::Sms, ntsc, Filter_ntsc::Composite, 0x4C74D9366C9719F4},
    {"sms_svideo", ColorFormat::Sms, ntsc, Filter_ntsc::SVideo, 0x0DFE80A8A4EB749C},
    {"sms_rgb", ColorFormat::Sms, ntsc, Filter_ntsc::Rgb, 0xF4D301D9856F1978},
    {"smstms_direct", ColorFormat::SmsTms, direct, 0, 0x1C4B2AB22046EE8C},
    {"smstms_composite", ColorFormat::SmsTms, ntsc, Filter_ntsc::Composite, 0x6A4958F6E471A7E4},
    {"smstms_svideo", ColorFormat::SmsTms, ntsc, Filter_ntsc::SVideo, 0xD90BCAA2F8A6CCE8},
    {"smstms_rgb", ColorFormat::SmsTms, ntsc, Filter_ntsc::Rgb, 0xE17D3AE812B70AAC},
    {"sg1000_direct", ColorFormat::Sg1000, direct, 0, 0x761AFBF0113BFCBC},
    {"sg1000_composite", ColorFormat::Sg1000, ntsc, Filter_ntsc::Composite, 0xA3CEB256565CFA48},
    {"sg1000_svideo", ColorFormat::Sg1000, ntsc, Filter_ntsc::SVideo, 0x3128598C2EA23914},
    {"sg1000_rgb", ColorFormat::Sg1000, ntsc, Filter_ntsc::Rgb, 0x3AD79C751737B288},
    {"gamegear_direct", ColorFormat::GameGear, direct, 0, 0xEAE2012D96D5FD95},
    {"gamegear_composite", ColorFormat::GameGear, ntsc, Filter_ntsc::Composite, 0xCF23939DC72FEEDA},
    {"gamegear_svideo", ColorFormat::GameGear, ntsc, Filter_ntsc::SVideo, 0x02090BB671EA1A8D},
    {"gamegear_rgb", ColorFormat::GameGear, ntsc, Filter_ntsc::Rgb, 0x4FBFF59644483AD4},
    {"gamegeartms_direct", ColorFormat::GameGearTms, direct, 0, 0x45E7FD8AD73FD92C},
    {"gamegeartms_composite", ColorFormat::GameGearTms, ntsc, Filter_ntsc::Composite, 0x263FE896D2711C60},
    {"gamegeartms_svideo", ColorFormat::GameGearTms, ntsc, Filter_ntsc::SVideo, 0xEA30A1E202701EA0},
    {"gamegeartms_rgb", ColorFormat::GameGearTms, ntsc, Filter_ntsc::Rgb, 0x0A7E731694C9618C},
};

TEST(Golden, TestCardsThroughEveryFilter) {
  const std::filesystem::path folder = std::filesystem::path(VANTREL_TEST_OUTPUT) / "filters";
  std::filesystem::create_directories(folder);
  // Each case builds fresh tables, so settings or a filter chosen by an earlier case cannot carry
  // into it.
  for (const Golden& g : goldens) {
    ColorTables t;
    // Neutral settings come before the filter is chosen; render_frame then rebuilds the tables
    // before it renders.
    set_neutral(t);
    t.select_filter(g.kind, g.preset);
    const TestCard card = make_test_card(g.format);
    const Surface s = render_frame(t, g.format, card.pixels.data(), card.width, card.height);
    const std::string path = (folder / (std::string(g.name) + ".png")).string();
    // The PNG is written before the hash is checked, and both checks are EXPECT, so a mismatching
    // picture is still saved and the loop goes on to the next case.
    EXPECT_TRUE(pngfile::write_xrgb(path, s.pixels.data(), s.width, s.height, s.pitch)) << path;
    char hex[20];
    // The message spells the actual hash in the table's own 0x%016llX form (18 characters plus the
    // terminator fit in 20), ready to paste once the new picture is judged right.
    std::snprintf(hex, sizeof hex, "0x%016llX", static_cast<unsigned long long>(picture_hash(s)));
    EXPECT_EQ(picture_hash(s), g.hash) << g.name << ": " << hex << " (" << path << ")";
  }
}

}  // namespace
