// Input: (register, value, samples) triples. Every write is followed by up to
// 256 samples, all of them resampled.
#include <cstddef>
#include <cstdint>

#include "core/ym2413_core.h"
#include "host/resampler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static YM2413CORE fm;
  static Resampler resampler;
  fm.reset();
  fm.set_output_enable(true);
  resampler.set_rates(49716, 44100);
  for (size_t i = 0; i + 2 < size; i += 3) {
    fm.write(data[i], data[i + 1]);
    for (int n = 0; n <= data[i + 2]; n++) {
      int s = fm.next_sample(), frame[2] = {s, s};
      resampler.write(frame);
      while (resampler.pending()) resampler.read(frame);
    }
  }
  return 0;
}
