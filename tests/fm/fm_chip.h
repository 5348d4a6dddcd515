// Drives the FM synthesis core the way a program would: register writes,
// then a run of samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/ym2413_core.h"

struct FmChip {
  YM2413CORE core;

  FmChip() { core.set_output_enable(true); }

  void write(int reg, int value) { core.write(uint8_t(reg), uint8_t(value)); }

  std::vector<double> render(size_t n) {
    std::vector<double> out(n);
    for (auto& s : out) s = core.next_sample();
    return out;
  }

  void user_instrument(const uint8_t (&bytes)[8]) {
    for (int i = 0; i < 8; i++) write(i, bytes[i]);
  }

  // F-number 0-511, block 0-7.
  void key_on(int channel, int fnum, int block, bool sustain = false) {
    write(0x10 + channel, fnum & 0xFF);
    write(0x20 + channel, 0x10 | (sustain ? 0x20 : 0) | (block << 1) | (fnum >> 8));
  }
  void key_off(int channel, int fnum, int block, bool sustain = false) {
    write(0x10 + channel, fnum & 0xFF);
    write(0x20 + channel, (sustain ? 0x20 : 0) | (block << 1) | (fnum >> 8));
  }

  // Channels 6-8 ready for the drums: frequencies set, keys up.
  void rhythm_frequencies() {
    key_off(6, 0x120, 2);
    key_off(7, 0x150, 2);
    key_off(8, 0x1C0, 0);
  }
};

// A plain sine on the carrier: the modulator never starts (attack rate 0),
// the carrier attacks at once. `carrier` is register 0x01 (type, multiple),
// `carrier_sl_rr` register 0x07, `carrier_ar_dr` register 0x05.
inline void sine_instrument(FmChip& chip, int carrier, int carrier_sl_rr = 0x0F, int carrier_ar_dr = 0xF0) {
  const uint8_t bytes[8] = {0x21, uint8_t(carrier),       0x3F, 0x00,
                            0x00, uint8_t(carrier_ar_dr), 0x00, uint8_t(carrier_sl_rr)};
  chip.user_instrument(bytes);
}
