/*
 * Wraps libpng for 8-bit RGB files. Each writer funnels into the RowSource overload, which asks
 * its callback for one row at a time into a single reused buffer; the Image and XRGB overloads
 * only adapt their layouts to that callback. read decodes straight into an Image's buffer. libpng
 * reports errors by longjmp to the setjmp point, where the libpng structs are destroyed, and the
 * File owner closes the file on every early return.
 */
#include "devkit/png/png_file.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace pngfile {

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

bool write(const std::string& path, unsigned width, unsigned height, const RowSource& row) {
  if (width == 0 || height == 0) return false;
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // A null png gives a null info as well, so one check covers both allocations.
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // Made before the jump point: libpng's errors jump back over nothing that
  // needs destroying.
  std::vector<png_byte> line(std::size_t(width) * 3);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (unsigned y = 0; y < height; ++y) {
    // The callback fills exactly width * 3 bytes for row y, rows going top to bottom.
    row(y, line.data());
    png_write_row(png, line.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes that cannot reach the disk fail the write too.
  return std::fclose(file.release()) == 0;
}

bool write(const std::string& path, const Image& image) {
  // A mismatched buffer is refused before any row is copied out of it; a default Image passes this
  // check and is then refused for its zero size.
  if (image.rgb.size() != std::size_t(image.width) * image.height * 3) return false;
  return write(path, image.width, image.height, [&](unsigned y, std::uint8_t* rgb) {
    const std::uint8_t* from = image.pixel(0, y);
    std::copy(from, from + std::size_t(image.width) * 3, rgb);
  });
}

bool write_xrgb(const std::string& path, const std::uint32_t* xrgb, int width, int height, int pitch) {
  if (width <= 0 || height <= 0 || pitch < width) return false;
  return write(path, unsigned(width), unsigned(height), [&](unsigned y, std::uint8_t* rgb) {
    // Rows begin pitch pixels apart: with width 3 and pitch 4, row 1 starts at index 4, skipping
    // one padding pixel.
    const std::uint32_t* from = xrgb + std::size_t(y) * unsigned(pitch);
    for (int x = 0; x < width; ++x, rgb += 3) {
      rgb[0] = std::uint8_t(from[x] >> 16);
      rgb[1] = std::uint8_t(from[x] >> 8);
      rgb[2] = std::uint8_t(from[x]);
    }
  });
}

Image read(const std::string& path) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) return {};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return {};
  }
  Image image;
  std::vector<png_bytep> rows;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return {};
  }
  png_init_io(png, file.get());
  png_read_info(png, info);
  const int type = png_get_color_type(png, info);
  // Palette, grey and 16-bit files are refused and give an empty image.
  if (png_get_bit_depth(png, info) != 8 || (type != PNG_COLOR_TYPE_RGB && type != PNG_COLOR_TYPE_RGBA)) {
    png_destroy_read_struct(&png, &info, nullptr);
    return {};
  }
  if (type == PNG_COLOR_TYPE_RGBA) png_set_strip_alpha(png);
  // Stripping alpha before updating the info makes each decoded row 3 bytes a pixel, matching the
  // buffer.
  png_read_update_info(png, info);
  image.width = png_get_image_width(png, info);
  image.height = png_get_image_height(png, info);
  image.rgb.resize(std::size_t(image.width) * image.height * 3);
  rows.resize(image.height);
  // The row pointers point into image.rgb, so png_read_image decodes straight into the result.
  for (unsigned y = 0; y < image.height; ++y) rows[y] = image.rgb.data() + std::size_t(y) * image.width * 3;
  png_read_image(png, rows.data());  // all passes of an interlaced file
  png_destroy_read_struct(&png, &info, nullptr);
  return image;
}

}  // namespace pngfile
