// One stereo pair of a sound chip as the sound drivers take it: the low 16
// bits of left in the upper half, of right in the lower half. The masks keep
// a value past 16 bits (which only the FM chip makes) from spilling into the
// other channel.
#pragma once

#include <cstdint>

constexpr std::uint32_t pack_sample(std::int32_t left, std::int32_t right) {
  return (static_cast<std::uint32_t>(left) & 0xFFFFu) << 16 | (static_cast<std::uint32_t>(right) & 0xFFFFu);
}
