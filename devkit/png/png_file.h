// 8-bit RGB PNG files: the one writer and reader of the tests, the headless
// runner and the demos.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pngfile {

struct Image {
  unsigned width = 0;
  unsigned height = 0;
  std::vector<std::uint8_t> rgb;  // 3 bytes a pixel, rows one after another

  bool empty() const { return rgb.empty(); }
  const std::uint8_t* pixel(unsigned x, unsigned y) const { return rgb.data() + (std::size_t(y) * width + x) * 3; }
};

// Fills `rgb` (3 bytes for each of the picture's pixels) with row `y`.
using RowSource = std::function<void(unsigned y, std::uint8_t* rgb)>;

// False when the picture is empty or the file cannot be made or written.
bool write(const std::string& path, unsigned width, unsigned height, const RowSource& row);
bool write(const std::string& path, const Image& image);
// Pixels 0x..RRGGBB (the top byte is ignored), sized as the host's pictures
// are; `pitch` counts pixels. False for a negative size too.
bool write_xrgb(const std::string& path, const std::uint32_t* xrgb, int width, int height, int pitch);

// An empty image when the file cannot be read as an 8-bit RGB or RGBA PNG.
Image read(const std::string& path);

}  // namespace pngfile
