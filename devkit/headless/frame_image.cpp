/*
 * Converts the core's 16-bit frame pixels to 8-bit RGB through colour tables set once at neutral
 * picture settings, cuts rectangles out of such images, and hashes raw frames so a picture can be
 * pinned without storing it.
 */
#include "devkit/headless/frame_image.h"

#include "host/color_tables.h"

namespace headless {

namespace {

// The host's colour tables with every picture setting at its neutral value.
const ColorTables& neutral_colors() {
  static ColorTables tables;
  // The lambda runs once, under the guard of the function-local static, so the settings are
  // applied and the tables rebuilt only on the first call.
  static const bool built = [] {
    tables.set_contrast(0);
    tables.set_brightness(0);
    tables.set_gamma(100);
    tables.rebuild();
    return true;
  }();
  (void)built;
  return tables;
}

}  // namespace

Image frame_to_image(const std::uint16_t* pixels, unsigned width, unsigned height, int format) {
  Image image{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 3)};
  const ColorTable& table = neutral_colors().table(format);
  std::uint8_t* out = image.rgb.data();
  for (std::size_t i = 0, n = std::size_t(width) * height; i < n; ++i, out += 3) {
    // The pixel is masked to the table's index range before the lookup; the entry holds red in
    // bits 16-23, green in 8-15 and blue in 0-7, so 0x00FF8040 gives 255, 128, 64.
    const std::uint32_t xrgb = table.xrgb[pixels[i] & table.mask];
    out[0] = std::uint8_t(xrgb >> 16);
    out[1] = std::uint8_t(xrgb >> 8);
    out[2] = std::uint8_t(xrgb);
  }
  return image;
}

Image crop(const Image& image, unsigned x, unsigned y, unsigned width, unsigned height) {
  Image part{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 3)};
  // Pixels of the requested area that fall outside the source keep their zero bytes, i.e. black.
  for (unsigned row = 0; row < height && y + row < image.height; ++row)
    for (unsigned col = 0; col < width && x + col < image.width; ++col) {
      const std::uint8_t* from = image.pixel(x + col, y + row);
      std::uint8_t* to = part.rgb.data() + (std::size_t(row) * width + col) * 3;
      to[0] = from[0];
      to[1] = from[1];
      to[2] = from[2];
    }
  return part;
}

std::uint64_t frame_hash(const std::uint16_t* pixels, std::size_t count) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (std::size_t i = 0; i < count; ++i) {
    // Each 16-bit pixel feeds two bytes, low then high, each XORed in and then multiplied by the
    // prime.
    hash = (hash ^ (pixels[i] & 0xFF)) * 0x100000001b3ull;
    hash = (hash ^ (pixels[i] >> 8)) * 0x100000001b3ull;
  }
  return hash;
}

}  // namespace headless
