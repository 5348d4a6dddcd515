// A cartridge copier puts 512 bytes of its own in front of the image, which
// otherwise comes in whole 8 KiB pages: the size alone tells them apart.
#pragma once

#include <cstdint>

constexpr std::uint32_t copier_header_size = 512;
constexpr std::uint32_t copier_header_period = 8192;

constexpr bool has_copier_header(std::uint64_t image_size) {
  return image_size % copier_header_period == copier_header_size;
}
