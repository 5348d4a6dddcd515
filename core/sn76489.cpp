#include "core/sn76489.h"

#include <initializer_list>

#include "core/z80/serializer.h"

namespace {
constexpr uint32_t noise_white = 4;
constexpr uint32_t noise_follows_tone2 = 128;
constexpr int bass_frequency = 180;
constexpr int buffer_msec = 250;
}  // namespace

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
    case 7:
      amplitude(latch / 2) = volume_table[n];
      break;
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

bool SN76489::step(int16_t& left, int16_t& right) {
  step_noise();
  for (int c = 0; c < 3; ++c) step_tone(c);
  if (stereo_mode) {
    buffer_left.finish_frame(cycles_per_step);
    buffer_right.finish_frame(cycles_per_step);
    if (!buffer_left.samples_avail() || !buffer_right.samples_avail()) return false;
    buffer_left.take_samples(&left, 1);
    buffer_right.take_samples(&right, 1);
    return true;
  }
  buffer_left.finish_frame(cycles_per_step);
  if (!buffer_left.take_samples(&left, 1)) return false;
  right = left;
  return true;
}

void SN76489::step_noise() {
  const bool follow = noise_period == noise_follows_tone2;
  counter[3] = follow ? counter[2] - 1 : counter[3] - 1;
  if (counter[3] <= 0) {
    counter[3] = follow ? int32_t(period(2)) : int32_t(noise_period);
    flip_flop[3] = !flip_flop[3];
    if (flip_flop[3]) {
      const uint32_t feedback = (regs[3] & noise_white) ? (lfsr ^ (lfsr >> 3)) & 1 : lfsr & 1;
      lfsr = (lfsr >> 1) | (feedback << 15);
    }
  }
  send_level(3, int32_t((lfsr & 1) * amplitude(3)));
}

void SN76489::step_tone(int c) {
  if (--counter[c] > 0) return;
  const uint32_t p = period(c);
  counter[c] = int32_t(p);
  const int32_t amp = int32_t(amplitude(c));
  if (p > 10) {
    flip_flop[c] = !flip_flop[c];
    send_level(c, flip_flop[c] ? amp : -amp);
  } else if (p >= 2) {
    // Too high to hear: the output holds still.
    flip_flop[c] = !flip_flop[c];
  } else {
    flip_flop[c] = true;
    send_level(c, amp);
  }
}

void SN76489::send_level(int c, int32_t new_level) {
  const int32_t delta = new_level - level[c];
  if (!delta) return;
  level[c] = new_level;
  add_delta(c, delta);
}

// Changes land at the end of the step, which the buffers' frame spans.
void SN76489::add_delta(int c, int delta) {
  if (!stereo_mode) {
    synth_left.add_step(cycles_per_step, delta);
    return;
  }
  if (stereo & (1 << c)) synth_right.add_step(cycles_per_step, delta);
  if (stereo & (1 << (c + 4))) synth_left.add_step(cycles_per_step, delta);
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
  auto within = [](int32_t& field, int32_t low, int32_t high) { field = field < low ? low : field > high ? high : field; };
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
