// The running unit's state image as a save makes it, and the same image
// without its time stamp, to compare with another.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/codes.h"
#include "core/emulator.h"

namespace state_test {

inline std::vector<std::uint8_t> save() {
  std::vector<std::uint8_t> image(Emulator::state_capacity());
  std::uint32_t length = 0;
  EXPECT_EQ(Emulator::save_state(image.data(), std::uint32_t(image.size()), length), StateSave::Saved);
  image.resize(length);
  return image;
}

// Bytes 4-11 hold the time of saving.
inline std::vector<std::uint8_t> without_stamp(std::vector<std::uint8_t> image) {
  if (image.size() >= 12) std::fill(image.begin() + 4, image.begin() + 12, 0);
  return image;
}

}  // namespace state_test
