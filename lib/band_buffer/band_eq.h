// Equaliser settings that shape a synthesizer's kernel.
#pragma once

struct Band_Eq {
  double treble = -8.0;  // dB at the roll-off frequency, clamped to -300..5
  int rolloff_freq = 0;  // Hz; 0 applies the treble slope from the bottom up
  int sample_rate = 44100;
  int cutoff_freq = 0;  // Hz; 0 keeps the default oversampling

  Band_Eq() = default;
  Band_Eq(double treble_db, int rolloff = 0, int rate = 44100, int cutoff = 0)
      : treble(treble_db), rolloff_freq(rolloff), sample_rate(rate), cutoff_freq(cutoff) {}
};
