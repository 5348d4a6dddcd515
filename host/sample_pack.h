// One stereo frame as the sound drivers take it: the low 16 bits of left in
// the upper half, the low 16 bits of right in the lower half. Values wider
// than 16 bits must not spill into the other channel.
#pragma once

#include <cstdint>

constexpr std::uint32_t pack_stereo(std::int32_t left, std::int32_t right) {
  return static_cast<std::uint32_t>(left) << 16 | (static_cast<std::uint32_t>(right) & 0xFFFFu);
}
