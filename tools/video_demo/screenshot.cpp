/*
 * Saves what an X window currently shows as an 8-bit RGB PNG, reading it over its own display
 * connection and writing it one row at a time with libpng. Each step runs only when the one before
 * it succeeded, and the cleanup at the end releases whatever was made.
 */
#include "tools/video_demo/screenshot.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <cstdio>
#include <vector>

bool save_window_png(VideoWindow window, const std::string& path) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  XWindowAttributes attributes;
  XImage* image = nullptr;
  if (XGetWindowAttributes(display, window, &attributes))
    image = XGetImage(display, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes,
                      ZPixmap);
  bool saved = false;
  FILE* file = image ? std::fopen(path.c_str(), "wb") : nullptr;
  png_structp png = file ? png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr) : nullptr;
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng jumps back here on a write error, which leaves saved false; the cleanup below still
  // runs.
  if (info && !setjmp(png_jmpbuf(png))) {
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(image->width), png_uint_32(image->height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(size_t(image->width) * 3);
    for (int y = 0; y < image->height; ++y) {
      for (int x = 0; x < image->width; ++x) {
        unsigned long pixel = XGetPixel(image, x, y);
        // Red, green and blue are taken from bits 16-23, 8-15 and 0-7 of the pixel value.
        row[size_t(x) * 3] = png_byte(pixel >> 16);
        row[size_t(x) * 3 + 1] = png_byte(pixel >> 8);
        row[size_t(x) * 3 + 2] = png_byte(pixel);
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, info);
    saved = true;
  }
  // The info struct is destroyed too, but only when one was made.
  if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
  if (file) std::fclose(file);
  if (image) XDestroyImage(image);
  XCloseDisplay(display);
  return saved;
}
