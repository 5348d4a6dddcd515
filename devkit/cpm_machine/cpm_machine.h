// A Z80 with 64 KiB of flat RAM and a CP/M BDOS that knows functions 2
// (print the character in E) and 9 (print the '$'-ended string at DE):
// enough to run the instruction exercisers. Test code, not product.
#pragma once

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/z80/core_z80.h"

class Cpm_machine final : public Core_z80 {
 public:
  static constexpr uint16_t bdos_stub = 0xFF00;
  static constexpr uint8_t bdos_port = 0x00;

  // Loads a .com image at 0x0100; false when it cannot be read or does not fit.
  bool load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    const std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)), {});
    if (image.empty() || image.size() > bdos_stub - 0x0100) return false;
    ram.fill(0);
    std::copy(image.begin(), image.end(), ram.begin() + 0x0100);
    // JP bdos_stub at 0x0005; its operand is also the top of the program's memory.
    ram[0x0005] = 0xC3;
    ram[0x0006] = uint8_t(bdos_stub);
    ram[0x0007] = uint8_t(bdos_stub >> 8);
    // LD A,C; OUT (bdos_port),A; RET
    const uint8_t stub[] = {0x79, 0xD3, bdos_port, 0xC9};
    std::copy(std::begin(stub), std::end(stub), ram.begin() + bdos_stub);
    reset();
    regs.pc = 0x0100;
    regs.sp = bdos_stub;
    cycles = 0;
    output.clear();
    return true;
  }

  // Runs until the program jumps to 0x0000 (warm boot) or the budget ends;
  // true when it ended by itself.
  bool run(uint64_t max_cycles) {
    while (regs.pc != 0x0000) {
      if (cycles >= max_cycles) return false;
      run_instruction();
    }
    return true;
  }

  uint8_t mem_read(uint16_t address) override { return ram[address]; }
  void mem_write(uint16_t address, uint8_t value) override { ram[address] = value; }
  uint8_t port_in(uint8_t) override { return 0xFF; }
  void port_out(uint8_t port, uint8_t value) override {
    if (port == bdos_port) bdos(value);
  }
  void add_clocks(uint8_t n) override { cycles += n; }
  bool irq_line() override { return false; }
  bool nmi_line() override { return false; }

  std::array<uint8_t, 65536> ram{};
  uint64_t cycles = 0;
  std::string output;

 private:
  void bdos(uint8_t function) {
    if (function == 2) {
      output += char(regs.de & 0xFF);
    } else if (function == 9) {
      for (uint16_t p = regs.de; ram[p] != '$' && output.size() < 1 << 20; ++p) output += char(ram[p]);
    }
  }
};
