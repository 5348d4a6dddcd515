#include "platform/audio_ring.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// A device period near 10 ms: the cursor moves in steps of this many frames.
std::uint16_t device_period(unsigned rate) {
  unsigned frames = 64;
  while (frames * 100 < rate && frames < 8192) frames *= 2;
  return static_cast<std::uint16_t>(frames);
}

}  // namespace

bool AudioRing::open(unsigned rate, unsigned bytes) {
  close();
  if (rate == 0 || bytes < 4 || bytes % 4 != 0 || rate > 0x7FFFFFFF) return false;
  ring_ = std::make_unique<std::uint8_t[]>(bytes);
  std::memset(ring_.get(), 0, bytes);
  size_ = bytes;
  playing_ = false;
  played_ = 0;

  SDL_AudioSpec want{};
  want.freq = static_cast<int>(rate);
  want.format = AUDIO_S16LSB;
  want.channels = 2;
  want.samples = device_period(rate);
  want.callback = &AudioRing::feed;
  want.userdata = this;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the hardware wants, so the
  // frames are always taken at `rate`.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    ring_.reset();
    size_ = 0;
    return false;
  }
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void AudioRing::close() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  device_ = 0;
  ring_.reset();
  size_ = 0;
  playing_ = false;
}

void AudioRing::set_play_cursor(unsigned offset) {
  if (device_ == 0) return;
  SDL_LockAudioDevice(device_);
  played_.store(offset % size_, std::memory_order_release);
  SDL_UnlockAudioDevice(device_);
}

void AudioRing::wait_for_progress(std::uint64_t seen, std::chrono::milliseconds timeout) {
  if (device_ == 0) return;
  std::unique_lock lock(progress_mutex_);
  progress_.wait_for(lock, timeout, [&] { return played() != seen; });
}

void AudioRing::write(unsigned offset, const void* data, unsigned bytes) {
  if (device_ == 0 || offset > size_ || bytes > size_ - offset) return;
  SDL_LockAudioDevice(device_);
  std::memcpy(ring_.get() + offset, data, bytes);
  SDL_UnlockAudioDevice(device_);
}

void AudioRing::fill_silence() {
  if (device_ == 0) return;
  SDL_LockAudioDevice(device_);
  std::memset(ring_.get(), 0, size_);
  SDL_UnlockAudioDevice(device_);
}

void AudioRing::set_attenuation(int hundredths_db) {
  hundredths_db = std::clamp(hundredths_db, -10000, 0);
  const double gain = hundredths_db <= -10000 ? 0.0 : std::pow(10.0, hundredths_db / 2000.0);
  gain_.store(static_cast<std::int32_t>(std::lround(gain * 65536.0)), std::memory_order_release);
}

bool AudioRing::device_alive() const { return device_ != 0 && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_PLAYING; }

void AudioRing::feed(void* self, std::uint8_t* stream, int len) {
  static_cast<AudioRing*>(self)->fill_stream(stream, static_cast<unsigned>(len));
}

// Runs on the device thread with the device lock held.
void AudioRing::fill_stream(std::uint8_t* stream, unsigned len) {
  if (!playing_.load(std::memory_order_acquire)) {
    std::memset(stream, 0, len);
    return;
  }
  const std::uint64_t played = played_.load(std::memory_order_relaxed);
  const std::int32_t gain = gain_.load(std::memory_order_relaxed);
  unsigned pos = static_cast<unsigned>(played % size_);
  for (unsigned done = 0; done < len;) {
    const unsigned span = std::min(len - done, size_ - pos);
    if (gain == 1 << 16) {
      std::memcpy(stream + done, ring_.get() + pos, span);
    } else {
      for (unsigned i = 0; i < span; i += 2) {
        std::int16_t s;
        std::memcpy(&s, ring_.get() + pos + i, 2);
        s = static_cast<std::int16_t>((s * gain) >> 16);
        std::memcpy(stream + done + i, &s, 2);
      }
    }
    done += span;
    pos = (pos + span) % size_;
  }
  played_.store(played + len, std::memory_order_release);
  // Taking the lock after the store keeps a writer that has just looked at
  // the old cursor from missing this wake-up.
  { std::lock_guard lock(progress_mutex_); }
  progress_.notify_all();
}
