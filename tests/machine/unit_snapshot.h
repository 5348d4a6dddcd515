// What two runs of unit 1 must agree on at a frame's end or a save point:
// the processor's block, the line position, the video and sound chips'
// places and clocks, and the work RAM.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/z80/serializer.h"
#include "tests/support/harness.h"

inline std::vector<std::uint8_t> unit_snapshot() {
  System& u = harness::unit();
  Serializer stream(Serializer::Save, 49);
  u.cpu.serialize(stream);
  std::vector<std::uint8_t> state(stream.data(), stream.data() + stream.position());
  for (std::int32_t value : {std::int32_t(u.cpu.line), std::int32_t(u.cpu.h_position), std::int32_t(u.cpu.half_unit),
                             std::int32_t(u.vdp.line), std::int32_t(u.vdp.dot), u.vdp.clock, u.psg.clock})
    for (int i = 0; i < 4; ++i) state.push_back(std::uint8_t(value >> (8 * i)));
  state.insert(state.end(), u.work_ram.data, u.work_ram.data + u.work_ram.size());
  return state;
}

// Two runs' snapshots, frame by frame, each difference told with the first
// byte at which it starts.
inline void expect_same_frames(const std::vector<std::vector<std::uint8_t>>& actual,
                               const std::vector<std::vector<std::uint8_t>>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t frame = 0; frame < expected.size(); ++frame) {
    const auto& a = actual[frame];
    const auto& b = expected[frame];
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    EXPECT_EQ(a, b) << "frame " << frame << ", first difference at byte " << at;
  }
}
