// A small cartridge that keeps every part of a unit busy: frame interrupts,
// video memory, the sound chip, the FM chip, work RAM and the mapper.
#pragma once

#include <cstdint>
#include <vector>

namespace state_test {

inline std::vector<std::uint8_t> busy_cartridge() {
  std::vector<std::uint8_t> rom(32 * 1024, 0xFF);
  const std::uint8_t start[] = {0xF3, 0x31, 0xF0, 0xDF, 0xED, 0x56,                   // di; ld sp,0xdff0; im 1
                                0x3E, 0x60, 0xD3, 0xBF, 0x3E, 0x81, 0xD3, 0xBF,       // display and frame interrupt on
                                0xFB,                                                 // ei
                                0x3A, 0x00, 0xC0, 0x3C, 0x32, 0x00, 0xC0,             // loop: count in 0xc000
                                0xD3, 0xBE, 0xD3, 0x7F, 0xD3, 0xF1,                   // video data, sound chip, FM data
                                0xE6, 0x03, 0x32, 0xFF, 0xFF,                         // bank of slot 2
                                0x18, 0xEC};                                          // jr loop
  const std::uint8_t irq[] = {0xF5, 0xDB, 0xBF, 0xD3, 0xF0, 0xF1, 0xFB, 0xED, 0x4D};  // status read, FM address
  const std::uint8_t nmi[] = {0xED, 0x45};
  std::copy(std::begin(start), std::end(start), rom.begin());
  std::copy(std::begin(irq), std::end(irq), rom.begin() + 0x38);
  std::copy(std::begin(nmi), std::end(nmi), rom.begin() + 0x66);
  return rom;
}

}  // namespace state_test
