/*
 * Keeps a buffer of 32-bit deltas that steps are added into, with the write position in offset_ as
 * 16.16 fixed point; each finished frame moves it on by clocks times factor_. Reading sums the
 * deltas, leaks the sum through the bass shift, saturates to 16 bits, then moves the unread
 * samples and the kernel tail down. set_rate has to be called before frames are added or read; it
 * recomputes the clock factor and bass shift and clears everything.
 */
#include "lib/band_buffer/band_buffer.h"

#include <cassert>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {
// The largest size whose 16.16 position still fits 32 bits with room for the
// kernel's tail and a frame of headroom.
constexpr long size_limit = (UINT32_MAX >> BAND_BUFFER_ACCURACY) - Band_Buffer::extra_words - 64;
}  // namespace

Band_Buffer::~Band_Buffer() { std::free(buffer_); }

const char* Band_Buffer::set_rate(long sample_rate, int msec) {
  long size = (sample_rate * (msec + 1) + 999) / 1000;
  assert(size < size_limit);
  if (size != buffer_size_) {
    // The extra words hold the tails of steps added near the end; when realloc fails, the old
    // block and size are kept.
    void* grown = std::realloc(buffer_, (size + extra_words) * sizeof *buffer_);
    if (!grown) return "Out of memory";
    buffer_ = static_cast<int32_t*>(grown);
  }
  buffer_size_ = size;
  sample_rate_ = sample_rate;
  // At 44100 Hz and 250 ms, size is 11070, so 11070000 / 44100 - 1 = 250, which matches msec.
  length_ = size * 1000 / sample_rate - 1;
  assert(length_ == msec);
  // Both derived values depend on the sample rate.
  if (clock_rate_) set_clock_rate(clock_rate_);
  set_bass(bass_freq_);
  clear();
  return nullptr;
}

uint32_t Band_Buffer::clock_factor(long sample_rate, long clock_rate) {
  double ratio = double(sample_rate) / clock_rate;
  // At 48000 Hz and 96000 clocks, 0.5 times 65536 gives 32768.
  return uint32_t(long(std::floor(ratio * (1L << BAND_BUFFER_ACCURACY) + 0.5)));
}

uint32_t Band_Buffer::clock_factor(long clock_rate) const {
  uint32_t factor = clock_factor(sample_rate_, clock_rate);
  assert(factor > 0 || !sample_rate_);
  return factor;
}

void Band_Buffer::set_clock_rate(long clock_rate) {
  clock_rate_ = clock_rate;
  factor_ = clock_factor(clock_rate);
}

void Band_Buffer::set_bass(int frequency) {
  bass_freq_ = frequency;
  int shift = 31;
  if (frequency > 0) {
    shift = 13;
    // At 16 Hz and 44100 Hz, f is 23 and halves four times before reaching zero, giving a shift of
    // 9; the shift never goes below 1.
    long f = (long(frequency) << 16) / sample_rate_;
    while ((f >>= 1) && shift - 1) --shift;
  }
  bass_shift_ = shift;
}

void Band_Buffer::clear() {
  offset_ = 0;
  reader_accum_ = 0;
  if (buffer_) std::memset(buffer_, 0, (buffer_size_ + extra_words) * sizeof *buffer_);
}

void Band_Buffer::finish_frame(uint32_t clocks) {
  offset_ += clocks * factor_;
  // The assertion's text is what a failure shows: kept as written.
  // clang-format off
  assert(samples_avail() <= (long) buffer_size_);
  // clang-format on
}

long Band_Buffer::take_samples(int16_t* out, long count, bool stereo) {
  long n = samples_avail();
  if (n > count) n = count;
  if (n == 0) return 0;
  const int step = stereo ? 2 : 1;
  const int shift = bass_shift_;
  int32_t accum = reader_accum_;
  const int32_t* in = buffer_;
  for (long i = 0; i < n; ++i, out += step) {
    // The output sample is taken before this slot's delta is added.
    int32_t s = accum >> (BAND_BUFFER_ACCURACY - 2);
    if (s > INT16_MAX) s = INT16_MAX;
    if (s < INT16_MIN) s = INT16_MIN;
    *out = int16_t(s);
    accum += in[i] - (accum >> shift);
  }
  reader_accum_ = accum;
  drop_samples(n);
  return n;
}

void Band_Buffer::drop_samples(long count) {
  assert(count <= samples_avail());
  offset_ -= uint32_t(count) << BAND_BUFFER_ACCURACY;
  long remain = samples_avail() + extra_words;
  // The tail words past the readable samples move down with them, so steps already added ahead are
  // kept.
  std::memmove(buffer_, buffer_ + count, remain * sizeof *buffer_);
  std::memset(buffer_ + remain, 0, count * sizeof *buffer_);
}
