/*
 * Turns the core's 16-bit frames into 8-bit RGB images through the host's colour tables held at
 * neutral settings, cuts rectangles out of images, and moves images to and from PNG files with
 * libpng. read_png takes only 8-bit RGB or RGBA and returns an empty Image on any failure, and
 * write_png refuses an empty Image. frame_hash fingerprints the raw pixels without any colour
 * conversion.
 */
#include "tools/headless/frame_image.h"

#include <png.h>

#include <cstdio>
#include <memory>

#include "host/color_tables.h"

namespace headless {

namespace {

// The host's colour tables with every picture setting at its neutral value.
const ColorTables& neutral_colors() {
  // The tables are built only on the first call: the lambda sets contrast, brightness and gamma
  // and rebuilds before any table is handed out, and later calls reuse the same tables.
  static ColorTables tables;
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

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

Image frame_to_image(const std::uint16_t* pixels, unsigned width, unsigned height, int format) {
  Image image{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 3)};
  const ColorTable& table = neutral_colors().table(format);
  std::uint8_t* out = image.rgb.data();
  for (std::size_t i = 0, n = std::size_t(width) * height; i < n; ++i, out += 3) {
    // The pixel is masked with the table's mask before indexing. The entry holds red in bits
    // 16–23, green in 8–15 and blue in 0–7, so 0x00FF8040 gives the bytes FF, 80, 40.
    const std::uint32_t xrgb = table.xrgb[pixels[i] & table.mask];
    out[0] = std::uint8_t(xrgb >> 16);
    out[1] = std::uint8_t(xrgb >> 8);
    out[2] = std::uint8_t(xrgb);
  }
  return image;
}

Image crop(const Image& image, unsigned x, unsigned y, unsigned width, unsigned height) {
  // Pixels that fall outside the source stay zero (black): cropping 20 columns at x = 300 from a
  // 310-wide image copies 10 and leaves 10 black.
  Image part{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 3)};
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

bool write_png(const std::string& path, const Image& image) {
  if (image.empty()) return false;
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // libpng reports errors by jumping back here; the structs are freed, and the file closes through
  // its unique_ptr.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (unsigned y = 0; y < image.height; ++y)
    png_write_row(png, const_cast<png_bytep>(image.rgb.data() + std::size_t(y) * image.width * 3));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

Image read_png(const std::string& path) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return {};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return {};
  }
  Image image;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return {};
  }
  png_init_io(png, file.get());
  png_read_info(png, info);
  const int type = png_get_color_type(png, info);
  // Only 8-bit RGB or RGBA is taken, so the only conversion a row needs is dropping alpha.
  if (png_get_bit_depth(png, info) != 8 || (type != PNG_COLOR_TYPE_RGB && type != PNG_COLOR_TYPE_RGBA)) {
    png_destroy_read_struct(&png, &info, nullptr);
    return {};
  }
  if (type == PNG_COLOR_TYPE_RGBA) png_set_strip_alpha(png);
  // Must follow png_set_strip_alpha so the reader delivers 3-byte pixels into the buffer sized
  // below.
  png_read_update_info(png, info);
  image.width = png_get_image_width(png, info);
  image.height = png_get_image_height(png, info);
  image.rgb.resize(std::size_t(image.width) * image.height * 3);
  for (unsigned y = 0; y < image.height; ++y) png_read_row(png, image.rgb.data() + std::size_t(y) * image.width * 3, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return image;
}

std::uint64_t frame_hash(const std::uint16_t* pixels, std::size_t count) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (std::size_t i = 0; i < count; ++i) {
    // Each pixel goes in as two bytes, low then high, so 0x1234 hashes 0x34 before 0x12; the
    // result depends on the byte values, not on host byte order.
    hash = (hash ^ (pixels[i] & 0xFF)) * 0x100000001b3ull;
    hash = (hash ^ (pixels[i] >> 8)) * 0x100000001b3ull;
  }
  return hash;
}

}  // namespace headless
