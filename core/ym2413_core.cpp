/*
 * Emulates a two-operator FM sound chip: the constructor builds the log-sine, power and frequency
 * tables, then reset writes every register. Register writes go through write to handlers that
 * decode instrument bytes into slot fields and recompute each dependent value at once: phase step,
 * key-scale level and envelope rates. next_sample then advances the LFOs, sums the melody channels
 * and the rhythm voices, steps every envelope, and moves all phases and the noise register. When
 * every slot stays inaudible, silent_ lets later samples skip synthesis until a write clears it.
 * serialize saves or loads all of this state, and on load clamps it into table-safe ranges.
 */
#include "core/ym2413_core.h"

#include <array>
#include <cmath>
#include <cstring>

#include "core/z80/serializer.h"

namespace {

// The order counts: release compares with `> Release`, and a loaded state above Damp is turned
// into Off.
enum State : uint8_t { Off = 0, Release = 1, Sustain = 2, Decay = 3, Attack = 4, Damp = 5 };

// Separate bits in Slot::key, so a melody key-off leaves a slot that the rhythm register still
// holds.
constexpr uint32_t MelodyKey = 1;
constexpr uint32_t RhythmKey = 2;
constexpr int32_t Silent = 255;
// Attenuations from here on are below the quietest table entry.
constexpr uint32_t AudibleLimit = 176;
// Eleven halvings of 512 entries each; every index from here on reads as 0.
constexpr uint32_t LevelEntries = 5632;

// Rows 1-15 are the built-in melody instruments, 16-18 the rhythm voices.
constexpr uint8_t BuiltInInstruments[19][8] = {
    {0x49, 0x4C, 0x4C, 0x12, 0x00, 0x00, 0x00, 0x00}, {0x61, 0x61, 0x1E, 0x17, 0xF0, 0x78, 0x00, 0x17},
    {0x13, 0x41, 0x1E, 0x0D, 0xD7, 0xF7, 0x13, 0x13}, {0x13, 0x01, 0x99, 0x04, 0xF2, 0xF4, 0x11, 0x23},
    {0x21, 0x61, 0x1B, 0x07, 0xAF, 0x64, 0x40, 0x27}, {0x22, 0x21, 0x1E, 0x06, 0xF0, 0x75, 0x08, 0x18},
    {0x31, 0x22, 0x16, 0x05, 0x90, 0x71, 0x00, 0x13}, {0x21, 0x61, 0x1D, 0x07, 0x82, 0x80, 0x10, 0x17},
    {0x23, 0x21, 0x2D, 0x16, 0xC0, 0x70, 0x07, 0x07}, {0x61, 0x61, 0x1B, 0x06, 0x64, 0x65, 0x10, 0x17},
    {0x61, 0x61, 0x0C, 0x18, 0x85, 0xF0, 0x70, 0x07}, {0x23, 0x01, 0x07, 0x11, 0xF0, 0xA4, 0x00, 0x22},
    {0x97, 0xC1, 0x24, 0x07, 0xFF, 0xF8, 0x22, 0x12}, {0x61, 0x10, 0x0C, 0x05, 0xF2, 0xF4, 0x40, 0x44},
    {0x01, 0x01, 0x55, 0x03, 0xF3, 0x92, 0xF3, 0xF3}, {0x61, 0x41, 0x89, 0x03, 0xF1, 0xF4, 0xF0, 0x13},
    {0x01, 0x01, 0x16, 0x00, 0xFD, 0xF8, 0x2F, 0x6D}, {0x01, 0x01, 0x00, 0x00, 0xD8, 0xD8, 0xF9, 0xF8},
    {0x05, 0x01, 0x00, 0x00, 0xF8, 0xBA, 0x49, 0x55},
};

constexpr uint8_t Multipliers[16] = {1, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 20, 24, 24, 30, 30};

// Fifteen rows of eight increments. Row 13 is all 8 and row 14 all 0.
constexpr uint8_t EnvelopeIncrements[15 * 8] = {
    0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 1, 1, 0, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 2, 2,
    1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 4, 2, 2, 2, 4, 2, 4, 2, 4, 2, 4, 2, 4, 2, 4,
    4, 4, 2, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 8, 8, 8, 8, 8, 8, 8, 8, 0, 0, 0, 0, 0, 0, 0, 0,
};
constexpr uint8_t InstantRow = 13 * 8;
constexpr uint8_t StillRow = 14 * 8;

// Indexed by 16 + 4 x rate + key-scale rate; rate 0 never reaches 16.
constexpr std::array<YM2413CORE::Rate, 96> make_rates() {
  std::array<YM2413CORE::Rate, 96> rates{};
  // Because 16 + 4 x rate is a multiple of 4, column is the low two bits of the key-scale rate.
  // For example, i = 21 is rate 1 with key-scale rate 1, giving shift 12 and offset 8. Rates 13
  // and 14 step on every tick, and rate 15 uses row 12.
  for (int i = 0; i < 96; i++) {
    int rate = (i - 16) / 4;
    uint8_t column = static_cast<uint8_t>(i % 4);
    if (i < 16)
      rates[i] = {0, StillRow};
    else if (rate <= 12)
      rates[i] = {static_cast<uint8_t>(13 - rate), static_cast<uint8_t>(8 * column)};
    else if (rate == 13)
      rates[i] = {0, static_cast<uint8_t>(8 * (4 + column))};
    else if (rate == 14)
      rates[i] = {0, static_cast<uint8_t>(8 * (8 + column))};
    else
      rates[i] = {0, 12 * 8};
  }
  return rates;
}
constexpr auto Rates = make_rates();

// By block x 16 + F-number bits 5-8: 6 dB per octave at full scale.
constexpr std::array<uint8_t, 128> make_ksl() {
  constexpr uint8_t top[16] = {0, 48, 64, 74, 80, 86, 90, 94, 96, 100, 102, 104, 106, 108, 110, 112};
  std::array<uint8_t, 128> ksl{};
  for (int block = 0; block < 8; block++)
    for (int i = 0; i < 16; i++) {
      // Each block below 7 is 16 lower, floored at 0. For example, block 5 with index 8 gives 96 -
      // 32 = 64.
      int v = top[i] - 16 * (7 - block);
      ksl[block * 16 + i] = static_cast<uint8_t>(v < 0 ? 0 : v);
    }
  return ksl;
}
constexpr auto KeyScaleLevels = make_ksl();

constexpr std::array<uint8_t, 210> make_am() {
  std::array<uint8_t, 210> am{};
  // 7 + 100 + 3 + 100 = 210 entries, rising from 0 to 26 and back again.
  int n = 7;  // seven zeros lead
  for (int v = 1; v <= 25; v++)
    for (int r = 0; r < 4; r++) am[n++] = static_cast<uint8_t>(v);
  for (int r = 0; r < 3; r++) am[n++] = 26;
  for (int v = 25; v >= 1; v--)
    for (int r = 0; r < 4; r++) am[n++] = static_cast<uint8_t>(v);
  return am;
}
constexpr auto AmDepths = make_am();
// At 0x40000 a sample, the index advances every 64 samples, so the full cycle takes 13,440
// samples.
constexpr uint32_t AmWrap = 210u << 24;

constexpr std::array<int8_t, 64> make_vibrato() {
  std::array<int8_t, 64> vib{};
  for (int k = 0; k < 8; k++) {
    // Row k is picked by F-number bits 6-8. It swings k, half of k, 0, then down to -k.
    const int row[8] = {k, k / 2, 0, -(k / 2), -k, -(k / 2), 0, k / 2};
    for (int i = 0; i < 8; i++) vib[k * 8 + i] = static_cast<int8_t>(row[i]);
  }
  return vib;
}
constexpr auto VibratoOffsets = make_vibrato();

// Nibble 15 gives 76, the largest rate index. A zero nibble maps to 0, which keeps the index under
// 16 and so always still.
uint32_t rate_value(uint8_t nibble) { return nibble ? 16u + 4u * nibble : 0u; }
// Because ksl_base is at most 112, shifting it by 31 gives 0, which switches KSL off.
uint8_t ksl_shift_of(uint8_t bits) { return bits ? static_cast<uint8_t>(3 - bits) : 31; }

}  // namespace

// The tables must exist first, because reset's register writes read fnum_table.
YM2413CORE::YM2413CORE() {
  init_tables();
  reset();
}

void YM2413CORE::init_tables() {
  // level_table index layout: bit 0 is the sign, bits 1-8 are the fraction x, and bits 9 and up
  // count halvings. Entry n is 2^(-(x+1)/256) scaled to about 11 bits and rounded.
  for (int x = 0; x < 256; x++) {
    auto m = static_cast<int32_t>(std::floor(65536.0 / std::pow(2.0, (x + 1) / 256.0)));
    int32_t n = (m >> 5) + ((m >> 4) & 1);
    for (int j = 0; j <= 10; j++) {
      level_table[2 * x + 512 * j] = n >> j;
      level_table[2 * x + 1 + 512 * j] = -(n >> j);
    }
  }
  for (int i = 0; i < 1024; i++) {
    // Each entry is the log attenuation of |sin| at 256 steps per halving, doubled and with the
    // sign in bit 0. That matches level_table's index layout, so operate only has to add the
    // attenuation.
    double s = std::sin((2 * i + 1) * M_PI / 1024);
    double o = 8 * std::log2(1 / std::fabs(s)) * 32;
    auto n = static_cast<int32_t>(2 * o);
    n = (n >> 1) + (n & 1);
    waveform_table[i] = static_cast<uint32_t>(2 * n + (s < 0 ? 1 : 0));
  }
  // The second table is the half sine. Its negative half is set to LevelEntries, and operate turns
  // that into 0.
  for (int i = 0; i < 1024; i++) waveform_table[1024 + i] = (i & 0x200) ? LevelEntries : waveform_table[i];
  // frequency_base shifts these entries down by 7 minus the block.
  for (uint32_t i = 0; i < 1024; i++) fnum_table[i] = i * 4096;
}

void YM2413CORE::reset() {
  silent_ = false;
  // The tables are left alone. Row 0 of the built-in copy is all zero, so the user instrument
  // starts blank.
  std::memset(channels, 0, sizeof channels);
  std::memset(instrument_volume, 0, sizeof instrument_volume);
  envelope_counter = envelope_timer = 0;
  envelope_timer_step = envelope_timer_overflow = 0x10000;
  rhythm = 0;
  lfo_am_counter = lfo_pm_counter = 0;
  lfo_am_increment = 0x40000;
  lfo_pm_increment = 0x4000;
  noise = 1;
  noise_counter = 0;
  noise_increment = 0x10000;
  std::memcpy(instruments, BuiltInInstruments, sizeof instruments);
  output_enable = false;
  melody_sum = rhythm_sum = 0;
  lfo_am = 0;
  lfo_pm = 0;
  // Every register reads 0 now, so every channel names the user instrument
  // and must carry it before the register writes below.
  for (auto& ch : channels) load_instrument(ch, 0);
  write(0x0F, 0);
  // Every register is set to 0 through the normal handlers, with rhythm already 0 so that all nine
  // channels count as melody channels.
  for (int reg = 0x3F; reg >= 0x10; reg--) write(static_cast<uint8_t>(reg), 0);
  // This must come after the writes, because loading instruments sets waveforms.
  for (auto& ch : channels)
    for (auto& slot : ch.slot) {
      slot.waveform = 0;
      slot.state = Off;
      slot.attenuation = Silent;
    }
}

void YM2413CORE::write(uint8_t reg, uint8_t value) {
  // Any write may change the output, so the next sample leaves silence and checks again.
  silent_ = false;
  if (reg < 0x08) {
    write_user_instrument(reg, value);
    return;
  }
  if (reg == 0x0E) {
    write_rhythm(value);
    return;
  }
  // Registers 0x08-0x0D, 0x0F and 0x40 and above are ignored.
  if (reg < 0x10 || reg >= 0x40) return;
  int channel = reg & 15;
  // This maps 0x19-0x1F onto channels 0-6. For example, 0x1C becomes 12 - 9 = 3.
  if (channel > 8) channel -= 9;
  switch (reg >> 4) {
    case 1: write_fnum_low(channels[channel], value); break;
    case 2: write_block_key(channels[channel], value); break;
    case 3: write_instrument_volume(channel, value); break;
  }
}

void YM2413CORE::write_user_instrument(int index, uint8_t value) {
  instruments[0][index] = value;
  // In rhythm mode, channels 6-8 carry rhythm voices, not the user instrument.
  int melody_channels = rhythm_on() ? 6 : 9;
  for (int c = 0; c < melody_channels; c++)
    if ((instrument_volume[c] >> 4) == 0) apply_instrument_byte(channels[c], index, value);
}

void YM2413CORE::write_rhythm(uint8_t value) {
  if (value & 0x20) {
    if (!rhythm_on()) {
      // The instruments must load first, because loading sets the modulator's total level, which
      // the volume below overrides.
      load_instrument(channels[6], 16);
      load_instrument(channels[7], 17);
      load_instrument(channels[8], 18);
      for (int c = 7; c <= 8; c++) {
        Slot& modulator = channels[c].slot[0];
        // In rhythm mode, the high nibble of 0x37/0x38 is a volume and not an instrument. For
        // example, nibble 5 gives a total level of 40.
        modulator.total_level = (instrument_volume[c] >> 4) * 8u;
        apply_ksl(channels[c], modulator);
      }
    }
    auto key = [](Slot& slot, bool down) { down ? press(slot, RhythmKey) : release(slot, RhythmKey); };
    key(channels[6].slot[0], value & 0x10);  // bass drum
    key(channels[6].slot[1], value & 0x10);
    key(channels[7].slot[0], value & 0x01);  // high hat
    key(channels[7].slot[1], value & 0x08);  // snare drum
    key(channels[8].slot[0], value & 0x04);  // tom
    key(channels[8].slot[1], value & 0x02);  // top cymbal
  } else {
    // Channels 6-8 get back the instruments their registers name.
    if (rhythm_on())
      for (int c = 6; c <= 8; c++) load_instrument(channels[c], instrument_volume[c] >> 4);
    for (int c = 6; c <= 8; c++)
      for (auto& slot : channels[c].slot) release(slot, RhythmKey);
  }
  // Bit 5 is what rhythm_on tests.
  rhythm = value & 0x3F;
}

void YM2413CORE::write_fnum_low(Channel& ch, uint8_t value) { set_frequency(ch, (ch.frequency & 0xF00) | value); }

void YM2413CORE::write_block_key(Channel& ch, uint8_t value) {
  // Bit 4 is the key and bit 5 the channel sustain. The low nibble sets F-number bit 8 and the
  // block.
  for (auto& slot : ch.slot) (value & 0x10) ? press(slot, MelodyKey) : release(slot, MelodyKey);
  ch.sustain = (value >> 5) & 1;
  set_frequency(ch, (ch.frequency & 0xFF) | ((value & 0x0Fu) << 8));
}

void YM2413CORE::write_instrument_volume(int channel, uint8_t value) {
  Channel& ch = channels[channel];
  Slot& carrier = ch.slot[1];
  // A volume of 15 gives 120, the quietest.
  carrier.total_level = (value & 15) * 8u;
  apply_ksl(ch, carrier);
  uint8_t previous = instrument_volume[channel];
  // The register always holds what was written: rhythm mode reads its high
  // nibble as a volume, and leaving rhythm mode reloads the instrument it names.
  instrument_volume[channel] = value;
  if (channel < 6 || !rhythm_on()) {
    // A reload happens only when the instrument number changes.
    if ((previous ^ value) & 0xF0) load_instrument(ch, value >> 4);
  } else if (channel >= 7) {
    Slot& modulator = ch.slot[0];
    modulator.total_level = (value >> 4) * 8u;
    apply_ksl(ch, modulator);
  }
}

void YM2413CORE::press(Slot& slot, uint32_t key) {
  // Damp starts only on the first key. A second key source does not restart the envelope.
  if (slot.key == 0) slot.state = Damp;
  slot.key |= key;
}

void YM2413CORE::release(Slot& slot, uint32_t key) {
  slot.key &= ~key;
  // The slot is released only once no key holds it. Off and Release stay as they are.
  if (slot.key == 0 && slot.state > Release) slot.state = Release;
}

void YM2413CORE::load_instrument(Channel& ch, int row) {
  for (int i = 0; i < 8; i++) apply_instrument_byte(ch, i, instruments[row][i]);
}

void YM2413CORE::apply_instrument_byte(Channel& ch, int index, uint8_t value) {
  Slot& modulator = ch.slot[0];
  Slot& carrier = ch.slot[1];
  switch (index) {
    case 0:
    case 1: {
      // Byte 0 is the modulator and byte 1 the carrier.
      Slot& slot = ch.slot[index];
      // Bit 4 selects ksr_shift 0, so the full key code becomes the key-scale rate; otherwise the
      // key code is divided by 4.
      slot.multiplier = Multipliers[value & 15];
      slot.ksr_shift = (value & 0x10) ? 0 : 2;
      slot.sustained = (value >> 5) & 1;
      slot.vibrato = (value >> 6) & 1;
      slot.am_mask = (value & 0x80) ? ~0u : 0u;
      refresh_slot(ch, slot);
      break;
    }
    case 2:
      modulator.ksl_shift = ksl_shift_of(value >> 6);
      // Six bits in steps of 2 give a level of 0-126.
      modulator.total_level = (value & 0x3Fu) * 2;
      apply_ksl(ch, modulator);
      break;
    case 3:
      modulator.waveform = (value & 0x08) ? 1024 : 0;
      // Feedback 1-7 becomes shift 9-15, so melody_channel divides by 2^7 down to 2^1.
      modulator.feedback_shift = (value & 7) ? static_cast<uint8_t>((value & 7) + 8) : 0;
      carrier.ksl_shift = ksl_shift_of(value >> 6);
      apply_ksl(ch, carrier);
      carrier.waveform = (value & 0x10) ? 1024 : 0;
      break;
    case 4:
    case 5: {
      Slot& slot = ch.slot[index - 4];
      // Bytes 4/5 are the modulator/carrier attack and decay. Bytes 6/7 are the sustain level and
      // release.
      slot.attack_rate = rate_value(value >> 4);
      slot.decay_rate = rate_value(value & 15);
      select_rates(ch, slot);
      break;
    }
    case 6:
    case 7: {
      Slot& slot = ch.slot[index - 6];
      slot.sustain_level = 8u * (value >> 4);
      slot.release_rate = rate_value(value & 15);
      select_rates(ch, slot);
      break;
    }
  }
}

void YM2413CORE::set_frequency(Channel& ch, uint32_t frequency) {
  if (frequency != ch.frequency) {
    ch.frequency = frequency;
    // key_code holds the block and F-number bit 8, 0-15. Index frequency >> 5 is the block x 16
    // plus F-number bits 5-8.
    ch.key_code = static_cast<uint8_t>(frequency >> 8);
    ch.ksl_base = KeyScaleLevels[frequency >> 5];
    uint32_t block = (frequency >> 9) & 7;
    // The F-number is doubled, times 4096, shifted down by 7 minus the block. For example,
    // F-number 256 at block 4 gives 262,144.
    ch.frequency_base = fnum_table[(frequency * 2) & 0x3FF] >> (7 - block);
    for (auto& slot : ch.slot) apply_ksl(ch, slot);
  }
  // Also when only the sustain flag changed: it picks the release rate.
  for (auto& slot : ch.slot) refresh_slot(ch, slot);
}

void YM2413CORE::refresh_slot(const Channel& ch, Slot& slot) {
  slot.step = ch.frequency_base * slot.multiplier;
  // This gives 0-15 with ksr_shift 0, or 0-3 with ksr_shift 2.
  slot.key_scale_rate = static_cast<uint8_t>(ch.key_code >> slot.ksr_shift);
  select_rates(ch, slot);
}

// A rate write acts at once, not only when the key-scale rate next changes.
void YM2413CORE::select_rates(const Channel& ch, Slot& slot) {
  uint32_t ksr = slot.key_scale_rate;
  // Indices 78 and above (rate 15 with key-scale rate 2 or more) use InstantRow. With increment 8,
  // one step takes the attenuation from 255 to below 0, which ends the attack.
  slot.attack = slot.attack_rate + ksr < 78 ? Rates[slot.attack_rate + ksr] : Rate{0, InstantRow};
  slot.decay = Rates[slot.decay_rate + ksr];
  slot.release = Rates[slot.release_rate + ksr];
  // Release rate 5 when the channel sustain is on, 7 when it is off.
  slot.sustained_release = Rates[16 + 4 * (ch.sustain ? 5 : 7) + ksr];
  // Damp always runs at rate 13.
  slot.damp = Rates[68 + ksr];
}

void YM2413CORE::apply_ksl(const Channel& ch, Slot& slot) {
  // For example, ksl_base 64 with KSL 1 (shift 2) adds 16.
  slot.level_with_ksl = static_cast<int32_t>(slot.total_level + (ch.ksl_base >> slot.ksl_shift));
}

inline int32_t YM2413CORE::operate(uint32_t position, uint32_t attenuation, uint32_t waveform) const {
  // Each attenuation unit moves 32 index places, so 16 units halve the output. Position wraps at
  // 1024.
  uint32_t index = (attenuation << 5) + waveform_table[waveform + (position & 1023)];
  return index < LevelEntries ? level_table[index] : 0;
}

inline uint32_t YM2413CORE::envelope_level(const Slot& slot) const {
  // The AM depth is added only where am_mask is all ones. This gives at most 511 + 255 + 13.
  return static_cast<uint32_t>(slot.level_with_ksl + slot.attenuation) + (lfo_am & slot.am_mask);
}

inline int32_t YM2413CORE::melody_channel(Channel& ch) {
  Slot& modulator = ch.slot[0];
  uint32_t e = envelope_level(modulator);
  // The older output is shifted out before the new one is computed. This means the carrier below
  // reads the modulator output from the previous sample.
  int32_t feedback = modulator.older_output + modulator.newer_output;
  modulator.older_output = modulator.newer_output;
  modulator.newer_output = 0;
  if (e < AudibleLimit) {
    // Feedback is the sum of the last two outputs scaled by 2^(shift - 16).
    int32_t offset = modulator.feedback_shift ? feedback >> (16 - modulator.feedback_shift) : 0;
    // An inaudible modulator stores 0, so the feedback dies out.
    modulator.newer_output = operate((modulator.phase >> 16) + static_cast<uint32_t>(offset), e, modulator.waveform);
  }
  Slot& carrier = ch.slot[1];
  e = envelope_level(carrier);
  if (e >= AudibleLimit) return 0;
  // A negative output wraps in uint32, and the & 1023 in operate turns it into a backward phase
  // shift.
  auto modulation = static_cast<uint32_t>(2 * modulator.older_output);
  return operate((carrier.phase >> 16) + modulation, e, carrier.waveform);
}

void YM2413CORE::rhythm_channels() {
  // The bass drum is channel 6 played as an ordinary two-operator channel.
  rhythm_sum += melody_channel(channels[6]);  // bass drum

  Slot& high_hat = channels[7].slot[0];
  Slot& snare = channels[7].slot[1];
  Slot& tom = channels[8].slot[0];
  Slot& cymbal = channels[8].slot[1];
  bool noise_bit = noise & 1;
  uint32_t p7 = high_hat.phase >> 16;
  uint32_t p8 = cymbal.phase >> 16;
  // The ring bit mixes phase bits of the high hat and the cymbal. It picks between fixed table
  // positions for the high hat and the cymbal, and the noise bit switches the high hat's and
  // snare's choices as well.
  bool r1 = (((p7 >> 2) ^ (p7 >> 7)) | (p7 >> 3)) & 1;
  bool r2 = ((p8 >> 3) | (p8 >> 5)) & 1;
  bool ring = r1 || r2;

  uint32_t e = envelope_level(high_hat);
  if (e < AudibleLimit) {
    uint32_t phase = ring ? 0x234 : 0xD0;
    if (noise_bit) phase = ring ? 0x2D0 : 0x34;
    rhythm_sum += operate(phase, e, high_hat.waveform);
  }
  e = envelope_level(snare);
  if (e < AudibleLimit) {
    uint32_t phase = (p7 & 0x100) ? 0x200 : 0x100;
    if (noise_bit) phase ^= 0x100;
    rhythm_sum += operate(phase, e, snare.waveform);
  }
  e = envelope_level(tom);
  // The tom is the only one here with a running phase, and it has no modulation.
  if (e < AudibleLimit) rhythm_sum += operate(tom.phase >> 16, e, tom.waveform);
  e = envelope_level(cymbal);
  if (e < AudibleLimit) rhythm_sum += operate(ring ? 0x300 : 0x100, e, cymbal.waveform);
}

// Kept inline: called as a function, the step of every busy slot costs more
// than skipping the idle ones saves.
[[gnu::always_inline]] inline void YM2413CORE::step_envelope(Channel& ch, Slot& slot, int index) {
  auto increment = [this](Rate rate) -> int32_t {
    // The rate acts only on ticks that are multiples of 2^shift. For example, shift 12 acts every
    // 4096 ticks, and -1 means no step this time.
    if (envelope_counter & ((1u << rate.shift) - 1)) return -1;
    return EnvelopeIncrements[rate.offset + ((envelope_counter >> rate.shift) & 7)];
  };
  int32_t inc;
  switch (slot.state) {
    // Damp fades the old note out to silent, then restarts the phase and attacks.
    case Damp:
      if ((inc = increment(slot.damp)) < 0) break;
      slot.attenuation += inc;
      if (slot.attenuation >= Silent) {
        slot.attenuation = Silent;
        slot.state = Attack;
        slot.phase = 0;
      }
      break;
    case Attack:
      if ((inc = increment(slot.attack)) < 0) break;
      // Exponential approach: ~attenuation is negative, the shift arithmetic.
      slot.attenuation += (~slot.attenuation * inc) >> 2;
      if (slot.attenuation <= 0) {
        slot.attenuation = 0;
        slot.state = Decay;
      }
      break;
    case Decay:
      if ((inc = increment(slot.decay)) < 0) break;
      slot.attenuation += inc;
      // sustain_level is 8 x nibble, so a nibble of 15 holds at 120.
      if (slot.attenuation >= static_cast<int32_t>(slot.sustain_level)) slot.state = Sustain;
      break;
    case Sustain:
      // A non-sustained envelope type keeps falling at its release rate, to silence, while still
      // in Sustain.
      if (slot.sustained || (inc = increment(slot.release)) < 0) break;
      slot.attenuation += inc;
      if (slot.attenuation >= Silent) slot.attenuation = Silent;
      break;
    case Release: {
      // Melody modulators hold their level after key-off.
      if (!(index & 1) && !(rhythm_on() && index >= 12)) break;
      Rate rate = slot.sustained && !ch.sustain ? slot.release : slot.sustained_release;
      if ((inc = increment(rate)) < 0) break;
      slot.attenuation += inc;
      if (slot.attenuation >= Silent) {
        slot.attenuation = Silent;
        slot.state = Off;
      }
      break;
    }
  }
}

// Both slots of a channel see the same vibrato offset: its F-number step is
// worked out once, and each slot with vibrato scales it by its multiplier.
inline void YM2413CORE::advance_phases(Channel& ch) {
  Slot& modulator = ch.slot[0];
  Slot& carrier = ch.slot[1];
  const int32_t offset =
      modulator.vibrato | carrier.vibrato ? VibratoOffsets[((ch.frequency >> 6) & 7) * 8 + lfo_pm] : 0;
  if (!offset) {
    modulator.phase += modulator.step;
    carrier.phase += carrier.step;
    return;
  }
  // Doubling the frequency puts the block in bits 10-12, matching the layout that frequency_base
  // uses.
  const uint32_t b = ch.frequency * 2 + static_cast<uint32_t>(offset);
  const uint32_t vibrato_step = fnum_table[b & 0x3FF] >> (7 - ((b >> 10) & 7));
  for (Slot& slot : ch.slot) slot.phase += slot.vibrato ? vibrato_step * slot.multiplier : slot.step;
}

inline void YM2413CORE::advance_noise() {
  // 0x10000 a sample means exactly one shift of the register per sample. The low 16 bits carry any
  // fraction.
  noise_counter += noise_increment;
  for (uint32_t n = noise_counter >> 16; n; n--) {
    if (noise & 1) noise ^= 0x800302;
    noise >>= 1;
  }
  noise_counter &= 0xFFFF;
}

int YM2413CORE::next_sample() {
  melody_sum = rhythm_sum = 0;
  lfo_am_counter += lfo_am_increment;
  if (lfo_am_counter >= AmWrap) lfo_am_counter -= AmWrap;
  // The depth is halved to 0-13 before envelope_level adds it.
  lfo_am = AmDepths[lfo_am_counter >> 24] >> 1;
  lfo_pm_counter += lfo_pm_increment;
  // The PM counter advances one of 8 steps every 1024 samples.
  lfo_pm = (lfo_pm_counter >> 24) & 7;

  if (!silent_) {
    int melody_channels = rhythm_on() ? 6 : 9;
    for (int c = 0; c < melody_channels; c++) melody_sum += melody_channel(channels[c]);
    if (rhythm_on()) rhythm_channels();
  }
  // The output is taken from the current phases, before the envelopes and phases advance. Output
  // disabled gives 0.
  int result = (melody_sum + 2 * rhythm_sum) * 2 * output_enable;

  envelope_timer += envelope_timer_step;
  // With step equal to overflow, this runs once per sample. envelope_counter keeps counting in
  // silence, so rate timing stays aligned.
  while (envelope_timer >= envelope_timer_overflow) {
    envelope_timer -= envelope_timer_overflow;
    envelope_counter++;
    // Most slots of a quiet tune are off and have nothing to step.
    if (silent_) continue;
    for (int i = 0; i < 18; i++) {
      Channel& ch = channels[i / 2];
      Slot& slot = ch.slot[i & 1];
      if (slot.state != Off) step_envelope(ch, slot, i);
    }
  }
  // The phases and the noise run on in silence: a key pressed later starts
  // from where they are.
  for (auto& ch : channels) advance_phases(ch);
  advance_noise();
  // With compute_silence set, silent_ is never set and every sample runs in full.
  if (!silent_) silent_ = !compute_silence && all_silent();
  return result;
}

// An off slot's envelope stays; at or past the audible limit it adds
// nothing whatever the LFO. Only the melody modulators' outputs move (into
// each other): once both are 0 they stay 0.
bool YM2413CORE::all_silent() const {
  // The levels are never negative here, so the cast only compares.
  for (const Channel& ch : channels)
    for (const Slot& slot : ch.slot)
      if (slot.state != Off || static_cast<uint32_t>(slot.level_with_ksl + slot.attenuation) < AudibleLimit)
        return false;
  for (const Channel& ch : channels)
    if (ch.slot[0].older_output || ch.slot[0].newer_output) return false;
  return true;
}

// This fixed order of the five rates is shared by saving and clamping.
std::array<YM2413CORE::Rate*, 5> YM2413CORE::rate_pairs(Slot& slot) {
  return {&slot.damp, &slot.attack, &slot.decay, &slot.release, &slot.sustained_release};
}

// The field order is the save format, so saving and loading must stay in step.
void YM2413CORE::serialize_slot(Serializer& s, Slot& slot) {
  s.uint32(slot.attack_rate);
  s.uint32(slot.decay_rate);
  s.uint32(slot.release_rate);
  s.ubyte(slot.ksr_shift);
  s.ubyte(slot.ksl_shift);
  s.ubyte(slot.key_scale_rate);
  s.ubyte(slot.multiplier);
  s.uint32(slot.phase);
  s.uint32(slot.step);
  s.ubyte(slot.feedback_shift);
  s.int32(slot.older_output);
  s.int32(slot.newer_output);
  s.ubyte(slot.sustained);
  s.ubyte(slot.state);
  s.uint32(slot.total_level);
  s.int32(slot.level_with_ksl);
  s.int32(slot.attenuation);
  s.uint32(slot.sustain_level);
  for (Rate* rate : rate_pairs(slot)) {
    s.ubyte(rate->shift);
    s.ubyte(rate->offset);
  }
  s.uint32(slot.key);
  s.uint32(slot.am_mask);
  s.ubyte(slot.vibrato);
  s.uint32(slot.waveform);
}

void YM2413CORE::serialize(Serializer& s) {
  // Silence is found afresh after a save or load.
  silent_ = false;
  for (auto& ch : channels) {
    for (auto& slot : ch.slot) serialize_slot(s, slot);
    s.uint32(ch.frequency);
    s.uint32(ch.frequency_base);
    s.uint32(ch.ksl_base);
    s.ubyte(ch.key_code);
    s.ubyte(ch.sustain);
  }
  for (auto& r : instrument_volume) s.ubyte(r);
  for (uint32_t* v : {&envelope_counter, &envelope_timer, &envelope_timer_step, &envelope_timer_overflow}) s.uint32(*v);
  s.ubyte(rhythm);
  for (uint32_t* v : {&lfo_am_counter, &lfo_am_increment, &lfo_pm_counter, &lfo_pm_increment, &noise, &noise_counter,
                      &noise_increment})
    s.uint32(*v);
  s.bytes(instruments, sizeof instruments);
  // The frequency table is saved too, so a load replaces the built one.
  for (auto& f : fnum_table) s.uint32(f);
  s.boolean(output_enable);
  s.int32(melody_sum);
  s.int32(rhythm_sum);
  s.uint32(lfo_am);
  s.int32(lfo_pm);
  // This runs only after loading, once every field has been read.
  if (s.mode() == Serializer::Load) settle_loaded_state();
}

void YM2413CORE::settle_loaded_state() {
  auto at_most = [](auto& field, auto limit) {
    if (field > limit) field = limit;
  };
  auto within = [](int32_t& field, int32_t low, int32_t high) {
    field = field < low ? low : field > high ? high : field;
  };
  for (auto& ch : channels) {
    ch.frequency &= 0xFFF;
    ch.key_code &= 15;
    // 112 is the largest KeyScaleLevels entry.
    at_most(ch.ksl_base, 112u);
    for (auto& slot : ch.slot) {
      // 76 is the largest rate_value, so a rate plus key-scale rate stays below 96.
      for (uint32_t* rate : {&slot.attack_rate, &slot.decay_rate, &slot.release_rate}) at_most(*rate, 76u);
      slot.ksr_shift &= 2;
      at_most(slot.ksl_shift, uint8_t{31});
      slot.key_scale_rate &= 15;
      // A feedback shift of at most 15 keeps 16 - shift at 1 or more.
      at_most(slot.feedback_shift, uint8_t{15});
      within(slot.older_output, -4096, 4096);
      within(slot.newer_output, -4096, 4096);
      if (slot.state > Damp) slot.state = Off;
      at_most(slot.total_level, 255u);
      within(slot.level_with_ksl, 0, 511);
      within(slot.attenuation, 0, Silent);
      at_most(slot.sustain_level, 255u);
      for (Rate* rate : rate_pairs(slot)) {
        at_most(rate->shift, uint8_t{13});
        // Offsets up to 112 plus 7 stay inside the 120-entry increment table.
        at_most(rate->offset, StillRow);
      }
      // This leaves 0 or 1024, so a waveform index plus a position stays below 2048.
      slot.waveform &= 1024;
    }
  }
  // Fixed by the chip; only a damaged image holds other values.
  envelope_timer_step = envelope_timer_overflow = 0x10000;
  // This keeps the timer below the overflow, so one tick runs per sample.
  envelope_timer &= 0xFFFF;
  rhythm &= 0x3F;
  lfo_am_increment = 0x40000;
  lfo_pm_increment = 0x4000;
  noise_increment = 0x10000;
  noise_counter &= 0xFFFF;
}
