// Pictures written by the one PNG writer read back pixel for pixel, and the
// files and pictures it refuses.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "devkit/png/png_file.h"

namespace {

const std::string kFolder = VANTREL_TEST_OUTPUT "/png";

// Creates the output folder on every call so writes into it can succeed; the none subfolder used
// below is never created.
std::string path(const std::string& name) {
  std::filesystem::create_directories(kFolder);
  return kFolder + "/" + name;
}

// Reads the whole file; a missing file gives no bytes.
std::vector<char> bytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void put(const std::string& file, const std::vector<char>& data) {
  // The temporary stream is flushed and closed at the end of this statement.
  std::ofstream(file, std::ios::binary).write(data.data(), std::streamsize(data.size()));
}

TEST(PngFile, XrgbRowsReadBackWithoutTheirPaddingOrTopByte) {
  // A pitch of 7 leaves two unused entries per row, and the top byte must be dropped: pixel (1,1)
  // is entry 8, 0xA5583818, and reads back as 0x58 0x38 0x18.
  constexpr int width = 5, height = 3, pitch = 7;
  std::vector<std::uint32_t> xrgb(pitch * height);
  for (std::size_t i = 0; i < xrgb.size(); ++i) xrgb[i] = 0xA5000000u | std::uint32_t(i * 0x0B0703u);
  ASSERT_TRUE(pngfile::write_xrgb(path("xrgb.png"), xrgb.data(), width, height, pitch));

  const pngfile::Image image = pngfile::read(path("xrgb.png"));
  ASSERT_EQ(image.width, unsigned(width));
  ASSERT_EQ(image.height, unsigned(height));
  for (unsigned y = 0; y < image.height; ++y)
    for (unsigned x = 0; x < image.width; ++x) {
      const std::uint32_t want = xrgb[y * pitch + x];
      // read gives three bytes per pixel in red, green, blue order.
      const std::uint8_t* got = image.pixel(x, y);
      EXPECT_EQ(got[0], std::uint8_t(want >> 16)) << x << "," << y;
      EXPECT_EQ(got[1], std::uint8_t(want >> 8)) << x << "," << y;
      EXPECT_EQ(got[2], std::uint8_t(want)) << x << "," << y;
    }
}

TEST(PngFile, AnImageReadsBackAsItWasWritten) {
  pngfile::Image image{3, 2, std::vector<std::uint8_t>(3 * 2 * 3)};
  // i * 37 wraps at 256 across the 18 bytes of a 3 by 2 picture.
  for (std::size_t i = 0; i < image.rgb.size(); ++i) image.rgb[i] = std::uint8_t(i * 37);
  ASSERT_TRUE(pngfile::write(path("image.png"), image));
  const pngfile::Image back = pngfile::read(path("image.png"));
  EXPECT_EQ(back.width, image.width);
  EXPECT_EQ(back.height, image.height);
  EXPECT_EQ(back.rgb, image.rgb);
}

TEST(PngFile, RefusesPicturesItCannotWrite) {
  const std::uint32_t pixel = 0;
  // Five bytes, where a 2 by 2 picture needs 12.
  const pngfile::Image short_rows{2, 2, std::vector<std::uint8_t>(5)};
  const struct {
    const char* name;
    bool written;
  } cases[] = {
      {"empty image", pngfile::write(path("empty.png"), pngfile::Image{})},
      {"rows shorter than the size", pngfile::write(path("short.png"), short_rows)},
      {"no width", pngfile::write_xrgb(path("zero.png"), &pixel, 0, 1, 1)},
      {"negative height", pngfile::write_xrgb(path("negative.png"), &pixel, 1, -1, 1)},
      {"pitch below the width", pngfile::write_xrgb(path("pitch.png"), &pixel, 2, 1, 1)},
      {"into no folder", pngfile::write_xrgb(path("none/p.png"), &pixel, 1, 1, 1)},
      {"onto a full disk", pngfile::write_xrgb("/dev/full", &pixel, 1, 1, 1)},
  };
  // Every write runs while the cases array is built; the loop only checks the results, so the full
  // disk case needs a failed write reported, not just a failed open.
  for (const auto& c : cases) EXPECT_FALSE(c.written) << c.name;
}

TEST(PngFile, FilesThatAreNoWholeRgbPngReadAsEmpty) {
  std::vector<std::uint32_t> pixels(64 * 64);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = std::uint32_t(i * 2654435761u);  // hardly compresses
  ASSERT_TRUE(pngfile::write_xrgb(path("whole.png"), pixels.data(), 64, 64, 64));
  const std::vector<char> whole = bytes(path("whole.png"));
  put(path("cut.png"), std::vector<char>(whole.begin(), whole.begin() + whole.size() / 2));
  put(path("text.png"), {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'});
  // cut.png keeps the first half of a whole file, text.png holds plain text, and missing.png is
  // never written.
  for (const char* name : {"missing.png", "cut.png", "text.png"})
    EXPECT_TRUE(pngfile::read(path(name)).empty()) << name;
}

}  // namespace
