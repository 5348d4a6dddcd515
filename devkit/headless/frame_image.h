// A frame of the core's 16-bit pixels as an RGB picture.
#pragma once

#include <cstddef>
#include <cstdint>

#include "devkit/png/png_file.h"

namespace headless {

using Image = pngfile::Image;

// Through the host's colour table of `format`, with no picture adjustment.
Image frame_to_image(const std::uint16_t* pixels, unsigned width, unsigned height, int format);
// The `width` x `height` part of `image` whose top-left pixel is at (x, y).
Image crop(const Image& image, unsigned x, unsigned y, unsigned width, unsigned height);

// FNV-1a over the raw pixels, for pinning a picture that was looked at.
std::uint64_t frame_hash(const std::uint16_t* pixels, std::size_t count);

}  // namespace headless
