// Drives the video chip through the assembled script player (vdp_script.s):
// a test lists its port work, the player runs it from the cartridge, and
// the test looks at the frames, the chip and the work RAM afterwards.
#pragma once

#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "core/codes.h"
#include "core/emulator.h"
#include "core/system.h"
#include "core/vdp_bits.h"
#include "devkit/headless/session.h"

namespace vdp_test {

class Script {
 public:
  Script& reg(unsigned number, std::uint8_t value) { return put({1, value, std::uint8_t(number)}); }
  Script& vram(std::uint16_t address, const std::vector<std::uint8_t>& bytes) { return block(address | 0x4000, bytes); }
  Script& cram(std::uint8_t address, const std::vector<std::uint8_t>& bytes) { return block(0xC000 | address, bytes); }
  Script& fill(std::uint16_t address, std::uint8_t value, unsigned count) {
    return vram(address, std::vector<std::uint8_t>(count, value));
  }
  Script& wait_frame() { return put({3}); }
  Script& burst(std::uint8_t value) { return put({4, value}); }
  Script& wait_vcount(std::uint8_t vcount) { return put({5, vcount}); }
  Script& enable_interrupts() { return put({6}); }
  Script& read(std::uint16_t address, std::uint8_t count) {
    return put({7, std::uint8_t(address), std::uint8_t((address >> 8) & 0x3F), count});
  }

  Script& read_status() { return put({8}); }

  // The player with this script at 0x1000, as a 32 KiB image.
  std::vector<std::uint8_t> image() const;

 private:
  Script& put(std::initializer_list<std::uint8_t> bytes) {
    ops_.insert(ops_.end(), bytes);
    return *this;
  }
  Script& block(std::uint16_t word, const std::vector<std::uint8_t>& bytes);
  std::vector<std::uint8_t> ops_;
};

inline Script& Script::block(std::uint16_t word, const std::vector<std::uint8_t>& bytes) {
  for (std::size_t at = 0; at < bytes.size(); at += 255) {
    const std::size_t count = std::min<std::size_t>(255, bytes.size() - at);
    const std::uint16_t address = std::uint16_t(word + at);
    put({2, std::uint8_t(address), std::uint8_t(address >> 8), std::uint8_t(count)});
    ops_.insert(ops_.end(), bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(at + count));
  }
  return *this;
}

inline std::vector<std::uint8_t> Script::image() const {
  std::ifstream in(VANTREL_FIXTURES "/vdp_script.bin", std::ios::binary);
  std::vector<std::uint8_t> rom{std::istreambuf_iterator<char>(in), {}};
  rom.resize(32 * 1024, 0x00);
  std::copy(ops_.begin(), ops_.end(), rom.begin() + 0x1000);
  rom[0x1000 + ops_.size()] = 0;
  return rom;
}

inline Vdp& vdp() { return System::unit1.vdp; }
inline std::uint8_t work_ram(std::uint16_t address) {
  return Emulator::memory_data(MemoryKind::WorkRam)[address & 0x1FFF];
}

// Register values that show a Mode 4 picture: display on, 192 lines, name
// table at 0x3800, sprites at 0x3F00 with patterns from 0x0000.
inline Script mode4_screen() {
  Script s;
  s.reg(0, VdpReg0::M4 | VdpReg0::M2)
      .reg(2, 0xFF)
      .reg(3, 0xFF)
      .reg(4, 0xFF)
      .reg(5, 0xFF)
      .reg(6, 0xFB)
      .reg(7, 0x00)
      .reg(8, 0)
      .reg(9, 0);
  // Every sprite off the screen until a test places some.
  s.fill(0x3F00, 0xE0, 64);
  return s;
}

// A tile whose every pixel has colour `colour`.
inline std::vector<std::uint8_t> solid_tile(unsigned colour) {
  std::vector<std::uint8_t> tile(32);
  for (unsigned row = 0; row < 8; ++row)
    for (unsigned plane = 0; plane < 4; ++plane) tile[row * 4 + plane] = (colour >> plane) & 1 ? 0xFF : 0x00;
  return tile;
}

// Row `y` of the active area of a 284-pixel frame (192-line, 262-line layout
// unless `top` says otherwise).
inline const std::uint16_t* active_row(const headless::Frame& frame, unsigned y, unsigned top = 27) {
  return frame.pixels.data() + (top - 1 + y) * frame.width + Vdp::left_border;
}

}  // namespace vdp_test
