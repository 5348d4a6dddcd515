// Pitch and tone strength measured from produced samples (Hann-windowed
// Goertzel filters at arbitrary frequencies).
#pragma once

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
