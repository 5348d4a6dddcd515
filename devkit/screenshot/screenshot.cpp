/*
 * Captures a window through its own X connection: reads the window's size, grabs its contents as
 * an XImage and writes it row by row as PNG.
 */
#include "devkit/screenshot/screenshot.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "devkit/png/png_file.h"

bool save_window_png(VideoWindow window, const std::string& path) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  XWindowAttributes attributes;
  XImage* image = nullptr;
  if (XGetWindowAttributes(display, window, &attributes))
    image =
        XGetImage(display, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes, ZPixmap);
  const auto row = [&](unsigned y, std::uint8_t* rgb) {
    for (int x = 0; x < image->width; ++x, rgb += 3) {
      const unsigned long pixel = XGetPixel(image, x, int(y));
      // Splits the pixel value as red in bits 16-23, green in 8-15 and blue in 0-7.
      rgb[0] = std::uint8_t(pixel >> 16);
      rgb[1] = std::uint8_t(pixel >> 8);
      rgb[2] = std::uint8_t(pixel);
    }
  };
  // When the image could not be fetched the write is skipped, so the row callback never touches a
  // null image.
  const bool saved = image && pngfile::write(path, unsigned(image->width), unsigned(image->height), row);
  if (image) XDestroyImage(image);
  XCloseDisplay(display);
  return saved;
}
