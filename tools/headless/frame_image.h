// A frame of the core's 16-bit pixels as an RGB picture, and PNG files of it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace headless {

struct Image {
  unsigned width = 0;
  unsigned height = 0;
  std::vector<std::uint8_t> rgb;  // 3 bytes a pixel, rows one after another

  bool empty() const { return rgb.empty(); }
  const std::uint8_t* pixel(unsigned x, unsigned y) const { return rgb.data() + (y * width + x) * 3; }
};

// Through the host's colour table of `format`, with no picture adjustment.
Image frame_to_image(const std::uint16_t* pixels, unsigned width, unsigned height, int format);
// The `width` x `height` part of `image` whose top-left pixel is at (x, y).
Image crop(const Image& image, unsigned x, unsigned y, unsigned width, unsigned height);

bool write_png(const std::string& path, const Image& image);
// An empty image when the file cannot be read as an 8-bit RGB or RGBA PNG.
Image read_png(const std::string& path);

// FNV-1a over the raw pixels, for pinning a picture that was looked at.
std::uint64_t frame_hash(const std::uint16_t* pixels, std::size_t count);

}  // namespace headless
