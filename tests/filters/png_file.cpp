/*
 * Converts each XRGB row into a packed red, green, blue byte row and streams it through libpng as
 * an 8-bit RGB image. Any libpng error jumps back to the setjmp point, which frees the write
 * structures and returns false.
 */
#include "tests/filters/png_file.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

bool write_png(const std::string& path, const std::uint32_t* xrgb, int width, int height, int pitch) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // The row buffer is made before setjmp, so no object needing a destructor is created between
  // setjmp and a libpng longjmp.
  std::vector<png_byte> row(std::size_t(width) * 3);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* src = xrgb + std::size_t(y) * pitch;
    for (int x = 0; x < width; ++x) {
      // The top byte of each pixel is dropped; png_byte keeps the low eight bits of each shift.
      row[3 * x] = png_byte(src[x] >> 16);
      row[3 * x + 1] = png_byte(src[x] >> 8);
      row[3 * x + 2] = png_byte(src[x]);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}
