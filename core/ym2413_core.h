// The synthesis half of the FM sound unit: nine two-operator channels (or six
// plus five rhythm voices), fifteen built-in instruments and one user
// instrument. Driven by register writes; produces one sample per call.
#pragma once

#include <array>
#include <cstdint>

class Serializer;

class YM2413CORE {
 public:
  YM2413CORE();

  void reset();
  void write(uint8_t reg, uint8_t value);
  // Unclamped: nine loud channels in phase go past 16 bits.
  int next_sample();

  // The tests' reference: silent samples computed in full like the others.
  static inline bool compute_silence = false;

  void set_output_enable(bool on) { output_enable = on; }
  bool output_enabled() const { return output_enable; }

  // The chip's part of a save state. A loaded image is brought into the
  // ranges the chip itself can reach, so a damaged one never indexes past a
  // table or stalls the sample loop.
  void serialize(Serializer& s);

  // One envelope rate as the increment table sees it: a step every 2^shift
  // samples, increments from the table row at offset.
  struct Rate {
    uint8_t shift;
    uint8_t offset;
  };

 protected:
  struct Slot {
    uint32_t attack_rate, decay_rate, release_rate;  // 0 or 16 + 4 x rate
    uint8_t ksr_shift;                               // 0 or 2
    uint8_t ksl_shift;                               // 31 = off, else 3 - KSL
    uint8_t key_scale_rate;                          // key code >> ksr_shift
    uint8_t multiplier;                              // twice the frequency multiple
    uint32_t phase;                                  // 16.16, table index in bits 16-25
    uint32_t step;
    uint8_t feedback_shift;  // 0 = no feedback, else feedback + 8
    int32_t older_output, newer_output;
    uint8_t sustained;  // envelope type: non-zero holds the sustain level
    uint8_t state;
    uint32_t total_level;
    int32_t level_with_ksl;
    int32_t attenuation;  // 0 loudest .. 255 silent
    uint32_t sustain_level;
    Rate damp, attack, decay, release, sustained_release;
    uint32_t key;  // bit 0 melody key, bit 1 rhythm key
    uint32_t am_mask;
    uint8_t vibrato;
    uint32_t waveform;  // 0 full sine, 1024 half sine
  };

  struct Channel {
    Slot slot[2];        // modulator, carrier
    uint32_t frequency;  // bits 0-8 F-number, bits 9-11 block
    uint32_t frequency_base;
    uint32_t ksl_base;
    uint8_t key_code;
    uint8_t sustain;
  };

  Channel channels[9];
  uint8_t instrument_volume[9];
  uint32_t envelope_counter, envelope_timer, envelope_timer_step, envelope_timer_overflow;
  uint8_t rhythm;
  uint32_t lfo_am_counter, lfo_am_increment, lfo_pm_counter, lfo_pm_increment;
  uint32_t noise, noise_counter, noise_increment;
  uint8_t instruments[19][8];
  uint32_t fnum_table[1024];
  bool output_enable;
  int32_t melody_sum, rhythm_sum;
  uint32_t lfo_am;
  int32_t lfo_pm;
  int32_t level_table[5632];
  uint32_t waveform_table[2048];

 private:
  void init_tables();
  static std::array<Rate*, 5> rate_pairs(Slot& slot);
  void serialize_slot(Serializer& s, Slot& slot);
  void settle_loaded_state();

  bool rhythm_on() const { return rhythm & 0x20; }
  void write_user_instrument(int index, uint8_t value);
  void write_rhythm(uint8_t value);
  void write_fnum_low(Channel& ch, uint8_t value);
  void write_block_key(Channel& ch, uint8_t value);
  void write_instrument_volume(int channel, uint8_t value);

  static void press(Slot& slot, uint32_t key);
  static void release(Slot& slot, uint32_t key);
  void load_instrument(Channel& ch, int row);
  void apply_instrument_byte(Channel& ch, int index, uint8_t value);
  void set_frequency(Channel& ch, uint32_t frequency);
  void refresh_slot(const Channel& ch, Slot& slot);
  void select_rates(const Channel& ch, Slot& slot);
  void apply_ksl(const Channel& ch, Slot& slot);

  int32_t operate(uint32_t position, uint32_t attenuation, uint32_t waveform) const;
  uint32_t envelope_level(const Slot& slot) const;
  int32_t melody_channel(Channel& ch);
  void rhythm_channels();
  void step_envelope(Channel& ch, Slot& slot, int index);
  void advance_phases(Channel& ch);
  void advance_noise();
  bool all_silent() const;

  // Every slot off below the audible limit and every modulator's outputs
  // 0: the channels add nothing and change nothing until a register write
  // presses a key. Not state: found again after a write, reset or load.
  bool silent_ = false;
};
