#include "core/sn76489.h"

#include <algorithm>
#include <cassert>
#include <initializer_list>

#include "core/z80/serializer.h"

namespace {
constexpr uint32_t noise_white = 4;
constexpr uint32_t noise_follows_tone2 = 128;
// Tone periods up to this hold the output at the positive amplitude; up to
// the next one they toggle too fast to be heard.
constexpr uint32_t highest_held_period = 1;
constexpr uint32_t highest_silent_period = 10;
constexpr int bass_frequency = 180;
constexpr int buffer_msec = 250;

// Where a counter runs out within a block: at step `first` (counting from 1)
// and every `interval` steps after, `count` times in all.
struct Expiries {
  long first;
  long interval;
  long count;
};

// A counter loses 1 a step and, when that leaves it at 0 or below, is
// reloaded; a reload of 0 or 1 runs out again at the very next step. Leaves
// the counter as the block's last step leaves it.
Expiries expire(int32_t& counter, uint32_t reload, long steps) {
  const long interval = reload > 1 ? long(reload) : 1;
  const long first = counter > 1 ? counter : 1;
  if (first > steps) {
    counter -= int32_t(steps);
    return {first, interval, 0};
  }
  const long count = (steps - first) / interval + 1;
  const long last = first + (count - 1) * interval;
  counter = int32_t(reload) - int32_t(steps - last);
  return {first, interval, count};
}
}  // namespace

double SN76489::delivered_rate(long clock_rate) {
  return double(Band_Buffer::clock_factor(sample_rate, clock_rate)) * double(clock_rate) / (1 << BAND_BUFFER_ACCURACY);
}

SN76489::SN76489() {
  const Band_Eq eq(-8.0, 0, sample_rate);
  synth_left.set_output(&buffer_left);
  synth_right.set_output(&buffer_right);
  for (Band_Synthesizer* s : {&synth_left, &synth_right}) {
    s->set_treble(eq);
    s->set_volume(volume_unit);
  }
}

bool SN76489::set_up(bool stereo_on, long clock_rate) {
  latch = 0;
  lfsr = 0x8000;
  noise_period = 16;
  for (uint32_t& r : regs) r = 0;
  for (int c = 0; c < 4; ++c) {
    counter[c] = 0;
    level[c] = 0;
    flip_flop[c] = true;
  }
  stereo_mode = stereo_on;
  stereo = 0xFF;
  bool ok = true;
  for (Band_Buffer* b : {&buffer_left, &buffer_right}) {
    if (b->set_rate(sample_rate, buffer_msec)) {
      ok = false;
      continue;
    }
    b->set_clock_rate(clock_rate);
    b->set_bass(bass_frequency);
    b->clear();
  }
  return ok;
}

void SN76489::write_register(uint8_t byte) {
  if (byte & 0x80) latch = (byte >> 4) & 7;
  const uint32_t n = byte & 15;
  switch (latch) {
    case 1:
    case 3:
    case 5:
    case 7: amplitude(latch / 2) = volume_table[n]; break;
    case 6:
      regs[3] = n;
      noise_period = 16u << (byte & 3);
      lfsr = 0x8000;
      break;
    default: {
      uint32_t& p = period(latch / 2);
      p = (byte & 0x80) ? (p & 0x3F0) | n : (p & 0x00F) | ((uint32_t(byte) << 4) & 0x3F0);
      break;
    }
  }
}

inline void SN76489::send_level(int c, long step, int32_t new_level) {
  const int32_t delta = new_level - level[c];
  if (!delta) return;
  level[c] = new_level;
  add_delta(c, uint32_t(step * cycles_per_step), delta);
}

long SN76489::run(long steps, int16_t* left, int16_t* right) {
  assert(steps >= 1 && steps <= max_block_steps);
  run_noise(steps);
  for (int c = 0; c < 3; ++c) run_tone(c, steps);
  const uint32_t clocks = uint32_t(steps * cycles_per_step);
  buffer_left.finish_frame(clocks);
  if (!stereo_mode) {
    const long made = buffer_left.take_samples(left, max_block_samples);
    std::copy(left, left + made, right);
    return made;
  }
  buffer_right.finish_frame(clocks);
  const long made = std::min({buffer_left.samples_avail(), buffer_right.samples_avail(), max_block_samples});
  buffer_left.take_samples(left, made);
  buffer_right.take_samples(right, made);
  return made;
}

// The noise flips between the same two levels as a tone, by the shift
// register's bit 0, so that it swings as far at the same attenuation.
inline int32_t SN76489::noise_level(int32_t amp) const { return (lfsr & 1) ? amp : -amp; }

// The noise counts down on its own or, at rate 3, along with tone 2, whose
// counter it takes over at every step. Its level is looked at in the first
// step, which may follow a register write, and then only where the shift
// register moves: at every second expiry, when the flip-flop turns to 1.
void SN76489::run_noise(long steps) {
  const bool follow = noise_period == noise_follows_tone2;
  int32_t count = follow ? counter[2] : counter[3];
  const Expiries e = expire(count, follow ? period(2) : noise_period, steps);
  counter[3] = count;
  const int32_t amp = int32_t(amplitude(3));
  const bool shifts_first = !flip_flop[3];
  if (!e.count || e.first > 1 || !shifts_first) send_level(3, 1, noise_level(amp));
  const long first_shift = shifts_first ? e.first : e.first + e.interval;
  const long last = e.first + (e.count - 1) * e.interval;
  for (long s = first_shift; s <= last; s += 2 * e.interval) {
    const uint32_t feedback = (regs[3] & noise_white) ? (lfsr ^ (lfsr >> 3)) & 1 : lfsr & 1;
    lfsr = (lfsr >> 1) | (feedback << 15);
    send_level(3, s, noise_level(amp));
  }
  if (e.count & 1) flip_flop[3] = !flip_flop[3];
}

void SN76489::run_tone(int c, long steps) {
  const uint32_t p = period(c);
  const Expiries e = expire(counter[c], p, steps);
  if (!e.count) return;
  const int32_t amp = int32_t(amplitude(c));
  if (p > highest_silent_period) {
    for (long i = 0, s = e.first; i < e.count; ++i, s += e.interval) {
      flip_flop[c] = !flip_flop[c];
      send_level(c, s, flip_flop[c] ? amp : -amp);
    }
  } else if (p > highest_held_period) {
    // Too high to hear: the output holds still.
    flip_flop[c] = flip_flop[c] != bool(e.count & 1);
  } else {
    // Every step reloads and holds the positive level: only the first can change it.
    flip_flop[c] = true;
    send_level(c, e.first, amp);
  }
}

// A change lands at the end of its step, counted from the block's start,
// which is where the buffers' frame begins.
void SN76489::add_delta(int c, uint32_t time, int delta) {
  if (!stereo_mode) {
    synth_left.add_step(time, delta);
    return;
  }
  if (stereo & (1 << c)) synth_right.add_step(time, delta);
  if (stereo & (1 << (c + 4))) synth_left.add_step(time, delta);
}

void SN76489::serialize(Serializer& s) {
  for (uint32_t& r : regs) s.uint32(r);
  for (bool& f : flip_flop) s.boolean(f);
  for (int32_t& c : counter) s.int32(c);
  for (int32_t& l : level) s.int32(l);
  s.ubyte(latch);
  s.uint32(lfsr);
  s.uint32(noise_period);
  s.ubyte(stereo);
  s.boolean(stereo_mode);
  s.int32(clock);
  if (s.mode() == Serializer::Load) settle_loaded_state();
}

// Within what the registers can hold: a damaged image must not make steps so
// large that their differences overflow, nor a noise rate the chip lacks.
void SN76489::settle_loaded_state() {
  auto within = [](int32_t& field, int32_t low, int32_t high) {
    field = field < low ? low : field > high ? high : field;
  };
  const int32_t loudest = int32_t(volume_table[0]);
  for (int c = 0; c < 3; ++c) period(c) &= 0x3FF;
  regs[3] &= 15;
  for (int c = 0; c < 4; ++c) {
    if (amplitude(c) > volume_table[0]) amplitude(c) = volume_table[0];
    within(counter[c], 0, 0x400);
    within(level[c], -loudest, loudest);
  }
  latch &= 7;
  lfsr &= 0xFFFF;
  noise_period = 16u << (regs[3] & 3);
}
