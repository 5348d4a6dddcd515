/*
 * Keeps a byte ring of 4-byte frames with one flag per frame that marks it as written and not yet
 * taken. write sets the flags and counts an overrun wherever a flag was still set. take clears the
 * flags and outputs silence where none was set. reset sizes both arrays and rewinds the read
 * position.
 */
#include "platform/play_ring.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr unsigned kFrameBytes = 4;

}  // namespace

void PlayRing::reset(unsigned bytes) {
  bytes_ = std::make_unique<std::uint8_t[]>(bytes);
  fresh_ = std::make_unique<bool[]>(bytes / kFrameBytes);
  size_ = bytes;
  fill_silence();
  set_read_position(0);
}

void PlayRing::write(unsigned offset, const void* data, unsigned bytes) {
  if (offset > size_ || bytes > size_ - offset) return;
  std::memcpy(bytes_.get() + offset, data, bytes);
  bool* flag = fresh_.get() + offset / kFrameBytes;
  for (unsigned i = 0; i < bytes / kFrameBytes; ++i) {
    overruns_ += flag[i];
    flag[i] = true;
  }
}

void PlayRing::fill_silence() {
  std::memset(bytes_.get(), 0, size_);
  std::fill_n(fresh_.get(), size_ / kFrameBytes, false);
  started_ = false;
}

void PlayRing::set_read_position(unsigned offset) {
  // Rounds down to a whole frame inside the ring: with a 16-byte ring, offset 23 gives 23 % 16 =
  // 7, which rounds down to 4.
  taken_ = size_ == 0 ? 0 : offset % size_ / kFrameBytes * kFrameBytes;
  started_ = false;
}

bool PlayRing::take(std::uint8_t* out, unsigned bytes, std::int32_t gain) {
  bool short_of_frames = false;
  unsigned pos = static_cast<unsigned>(taken_ % size_);
  for (unsigned done = 0; done < bytes; done += kFrameBytes) {
    bool& fresh = fresh_[pos / kFrameBytes];
    if (!fresh) {
      std::memset(out + done, 0, kFrameBytes);
      short_of_frames |= started_;
    } else {
      started_ = true;
      fresh = false;
      for (unsigned i = 0; i < kFrameBytes; i += 2) {
        std::int16_t s;
        std::memcpy(&s, bytes_.get() + pos + i, 2);
        // gain is 16.16 fixed point: 1 << 15 halves a sample, so 1000 becomes 500. At unity gain
        // the multiply is skipped.
        if (gain != 1 << 16) s = static_cast<std::int16_t>((s * gain) >> 16);
        std::memcpy(out + done + i, &s, 2);
      }
    }
    pos += kFrameBytes;
    if (pos == size_) pos = 0;
  }
  taken_ += bytes;
  return short_of_frames;
}
