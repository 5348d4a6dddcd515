#include "host/dsound.h"

#include <chrono>
#include <cstring>

namespace {

// How long the cursor may stand still before the device counts as stuck:
// twice the ring, far beyond any device period.
constexpr std::chrono::milliseconds kWatchdog{240};

// The device wakes the writer whenever its cursor moves (a device period,
// about 10 ms); without a wake-up the writer still looks this often, so a
// device that stopped playing is noticed soon after.
constexpr std::chrono::milliseconds kLook{25};

int attenuation(unsigned percent) { return percent == 0 ? -10000 : static_cast<int>(percent) * 30 - 3000; }

}  // namespace

SoundGeometry sound_geometry(unsigned base_rate, unsigned speed, unsigned latency) {
  SoundGeometry g{};
  g.rate = static_cast<unsigned>(static_cast<double>(base_rate) * speed / 100.0);
  g.block_frames = static_cast<unsigned>((g.rate * latency / SoundRing::kBlocks) / 1000.0 + 0.5);
  g.total_frames = g.block_frames * SoundRing::kBlocks;
  return g;
}

void DSound::create(unsigned long window, unsigned speed, int correction) {
  speed_ = speed;
  base_rate_ = static_cast<unsigned>(44100 + correction);
  create_buffer(window);
}

void DSound::create_buffer(unsigned long) {
  release();
  const SoundGeometry g = sound_geometry(base_rate_, speed_, latency_);
  rate_ = g.rate;
  block_frames_ = g.block_frames;
  total_frames_ = g.total_frames;
  if (block_frames_ > 0) staging_ = std::make_unique<std::uint32_t[]>(block_frames_);
  if (!system_.open()) throw "dsound_error";
  // A device that cannot be opened leaves no buffer: samples are dropped.
  if (block_frames_ > 0) buffer_.open(rate_, total_frames_ * 4);
  clear();
}

void DSound::release() {
  staging_.reset();
  buffer_.close();
  system_.close();
}

void DSound::stop() {
  if (buffer_.is_open()) buffer_.stop();
}

void DSound::play() {
  if (buffer_.is_open()) buffer_.play();
}

void DSound::clear() {
  ring_.reset();
  fill_ = 0;
  stalled_ = false;
  if (staging_) std::memset(staging_.get(), 0, block_frames_ * sizeof(std::uint32_t));
  if (!buffer_.is_open()) return;
  stop();
  buffer_.set_play_cursor(0);
  buffer_.fill_silence();
  set_volume(volume_);
  play();
}

void DSound::set_volume(unsigned percent) {
  volume_ = percent;
  if (buffer_.is_open()) buffer_.set_attenuation(attenuation(percent));
}

void DSound::write_sample(std::uint32_t frame) {
  if (!staging_) return;
  staging_[fill_] = active_ ? (frame >> 16 | frame << 16) : 0;
  if (++fill_ < block_frames_) return;
  fill_ = 0;
  const unsigned block_bytes = block_frames_ * 4;
  if (!wait_for_room(block_bytes)) return;
  const unsigned block = ring_.next_block();
  buffer_.write(block * block_bytes, staging_.get(), block_bytes);
}

// Sleeps until the play cursor moves on far enough to free a block.
// Without a buffer, with playback stopped or with a device that no longer
// plays, the block is dropped instead: nothing would ever free one.
bool DSound::wait_for_room(unsigned block_bytes) {
  if (!buffer_.is_open() || !buffer_.playing()) return false;
  if (stalled_) {
    if (buffer_.played() == stalled_at_ || !buffer_.device_alive()) return false;
    stalled_ = false;
  }
  auto since = std::chrono::steady_clock::now();
  while (ring_.full()) {
    const std::uint64_t played = buffer_.played();
    const std::uint64_t cursor = played / block_bytes;
    if (cursor != ring_.last_play()) {
      if (ring_.cursor_at(cursor)) break;
      since = std::chrono::steady_clock::now();
      continue;
    }
    if (!buffer_.device_alive() || std::chrono::steady_clock::now() - since > kWatchdog) {
      stalled_ = true;
      stalled_at_ = played;
      return false;
    }
    buffer_.wait_for_progress(played, kLook);
  }
  return true;
}

void DSound::use_silent_device() { AudioSystem::use_silent_device(); }
