// The SN76489 programmable sound generator: three square-wave tone channels
// and one noise channel, each with 4-bit attenuation, plus the Game Gear's
// stereo register. One step is 16 CPU cycles; every change of a channel's
// output level becomes a band-limited step in the left and right buffers.
// Between two register writes nothing can change a channel's course, so the
// chip runs a block of steps at once: each channel goes from one expiry of its
// counter to the next, and the buffers end one frame for the whole block.
#pragma once

#include <cstdint>

#include "core/processor.h"
#include "lib/band_buffer/band_buffer.h"
#include "lib/band_buffer/band_synthesizer.h"

class Serializer;

class SN76489 : public Processor {
 public:
  static constexpr int cycles_per_step = 16;
  static constexpr long sample_rate = 44100;
  static constexpr long ntsc_clock = 3579545;
  static constexpr long pal_clock = 3546893;
  static constexpr double volume_unit = 0.85 / 1024;
  // The longest block `run` takes, and room for every sample it can finish
  // (the slower clock gives the most samples a step).
  static constexpr long max_block_steps = 256;
  static constexpr long max_block_samples = max_block_steps * cycles_per_step * sample_rate / pal_clock + 2;
  // Attenuation 0-15 to amplitude.
  static constexpr uint32_t volume_table[16] = {64, 50, 39, 31, 24, 19, 15, 12, 9, 7, 5, 4, 3, 2, 1, 0};

  // Samples a second the chip delivers at `clock_rate`: the buffers step a
  // whole 16.16 factor per clock, a little off sample_rate (44,077.95 at
  // 3,579,545 Hz).
  static double delivered_rate(long clock_rate);

  SN76489();
  SN76489(const SN76489&) = delete;
  SN76489& operator=(const SN76489&) = delete;

  // Clears the chip and sets the buffers up. Returns false when a buffer
  // cannot be allocated; the chip must not step then.
  bool set_up(bool stereo_mode, long clock_rate);
  void write_register(uint8_t byte);
  void write_stereo(uint8_t byte) { stereo = byte; }
  // Runs `steps` steps (1 to max_block_steps) as one step after another
  // would, and reads out the samples they finish into `left` and `right`
  // (max_block_samples each); returns how many.
  long run(long steps, int16_t* left, int16_t* right);
  // The chip's save-state block; the buffers are not part of it.
  void serialize(Serializer& s);

  // Register values: tone periods 0-2, noise control, then the amplitudes of
  // tones 0-2 and of the noise (volume-table values).
  uint32_t regs[8] = {};
  bool flip_flop[4] = {true, true, true, true};
  int32_t counter[4] = {};
  int32_t level[4] = {};  // the amplitude last sent to the buffers, signed
  uint8_t latch = 0;
  uint32_t lfsr = 0x8000;
  uint32_t noise_period = 16;  // 16, 32, 64, or 128: follow tone 2
  uint8_t stereo = 0xFF;       // bit n: channel n right, bit n + 4: left
  bool stereo_mode = false;

 private:
  uint32_t& period(int channel) { return regs[channel]; }
  uint32_t& amplitude(int channel) { return regs[4 + channel]; }
  void settle_loaded_state();
  int32_t noise_level(int32_t amp) const;
  void run_noise(long steps);
  void run_tone(int channel, long steps);
  void add_delta(int channel, uint32_t time, int delta);
  void send_level(int channel, long step, int32_t new_level);

  Band_Synthesizer synth_left;
  Band_Synthesizer synth_right;
  Band_Buffer buffer_left;
  Band_Buffer buffer_right;
};
