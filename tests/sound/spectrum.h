// Pitch and tone strength measured from produced samples (Hann-windowed
// Goertzel filters at arbitrary frequencies), and what the sound chip should
// give.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Power of the component at `freq` Hz of samples taken `rate` times a second.
double tone_power(const std::vector<int16_t>& samples, double freq, double rate);
// Amplitude of a sine at `freq` that would give that power.
double tone_amplitude(const std::vector<int16_t>& samples, double freq, double rate);
// The frequency of the strongest component between 50 Hz and 20 kHz.
double strongest_pitch(const std::vector<int16_t>& samples, double rate);
// The frequency of the strongest component within `span` Hz of `guess`.
double pitch_near(const std::vector<int16_t>& samples, double rate, double guess, double span);

// The samples after the first `skip` (past a start-up transient).
std::vector<int16_t> tail(const std::vector<int16_t>& samples, std::size_t skip);
// The rate the sound chip's buffer really produces at a CPU clock: its 16.16
// factor rounds 44,100 Hz.
double psg_sample_rate(long clock);
// A tone channel's pitch at a CPU clock.
double tone_freq(long clock, int period);
