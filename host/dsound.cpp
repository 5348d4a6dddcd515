#include "host/dsound.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/audio_clock_ring.h"
#include "platform/audio_ring.h"

namespace {

constexpr unsigned kFrameBytes = 4;

// How long the cursor may stand still before the device counts as stuck:
// twice the ring, far beyond any device period.
constexpr std::chrono::milliseconds kWatchdog{240};

// The device wakes the writer whenever it takes a period; without a wake-up
// the writer still looks this often, so a device that stopped playing is
// noticed soon after.
constexpr std::chrono::milliseconds kLook{25};

// Blocks whose sound lies ahead of the cursor when the writer goes on: the
// steady state of the block ring, 110 ms at 10 ms a block.
constexpr unsigned kLeadBlocks = SoundRing::kBlocks - 1;

// Looks at the cursor several times a block (1.25 ms at 10 ms a block), so a
// frame of the emulation is released within that of its sound falling due.
constexpr unsigned kPaceStepsPerBlock = 8;

bool silent_device = false;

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
  pace_step_ = std::max(block_frames_ / kPaceStepsPerBlock, 1u);
  if (block_frames_ > 0) staging_ = std::make_unique<std::uint32_t[]>(block_frames_);
  buffer_ = make_buffer();
  // A device that cannot be opened leaves no buffer: samples are dropped.
  if (block_frames_ > 0 && buffer_->open(rate_, total_frames_ * kFrameBytes)) {
    // What the device holds beyond the cursor counts towards the lead.
    const unsigned wanted = kLeadBlocks * block_frames_, held = buffer_->device_delay();
    lead_ = held < wanted / 2 ? wanted - held : wanted / 2;
  }
  clear();
}

std::unique_ptr<AudioBuffer> DSound::make_buffer() {
  if (make_buffer_) return make_buffer_();
  if (silent_device) return std::make_unique<ClockRing>();
  if (!system_.open()) throw "dsound_error";
  if (system_.plays_nothing()) return std::make_unique<ClockRing>();
  return std::make_unique<AudioRing>();
}

void DSound::release() {
  staging_.reset();
  buffer_.reset();
  system_.close();
}

void DSound::stop() {
  if (has_buffer()) buffer_->stop();
}

void DSound::play() {
  if (has_buffer()) buffer_->play();
}

void DSound::clear() {
  ring_.reset();
  fill_ = 0;
  next_pace_ = pace_step_;
  stalled_ = false;
  if (staging_) std::memset(staging_.get(), 0, block_frames_ * sizeof(std::uint32_t));
  if (!has_buffer()) return;
  stop();
  buffer_->set_play_cursor(0);
  buffer_->fill_silence();
  set_volume(volume_);
  play();
}

void DSound::set_volume(unsigned percent) {
  volume_ = percent;
  if (has_buffer()) buffer_->set_attenuation(attenuation(percent));
}

void DSound::write_sample(std::uint32_t frame) {
  if (!staging_) return;
  staging_[fill_] = active_ ? (frame >> 16 | frame << 16) : 0;
  ++written_;
  if (++fill_ == next_pace_) {
    pace();
    next_pace_ += pace_step_;
  }
  if (fill_ < block_frames_) return;
  fill_ = 0;
  next_pace_ = pace_step_;
  const unsigned block_bytes = block_frames_ * kFrameBytes;
  if (!wait_for_room(block_bytes)) return;
  const unsigned block = ring_.next_block();
  buffer_->write(block * block_bytes, staging_.get(), block_bytes);
}

// Holds the writer until the newest frame is due no more than the lead
// ahead of the cursor.
void DSound::pace() {
  const std::uint64_t due = ring_.filling_block() * block_frames_ + fill_;
  if (due > lead_) pace_to((due - lead_) * kFrameBytes);
}

// Sleeps until the cursor reaches `target` (bytes, counted like the cursor).
// False, at once, without a buffer, with playback stopped or with a device
// that no longer plays: nothing would ever move the cursor.
bool DSound::pace_to(std::uint64_t target) {
  if (!has_buffer() || !buffer_->playing()) return false;
  if (stalled_) {
    if (buffer_->cursor() == stalled_at_ || !buffer_->device_alive()) {
      hold_by_clock();
      return false;
    }
    stalled_ = false;
  }
  std::uint64_t seen = buffer_->cursor();
  auto since = std::chrono::steady_clock::now();
  while (seen < target) {
    buffer_->wait_for_cursor(target, kLook);
    const std::uint64_t now = buffer_->cursor();
    if (now != seen) {
      seen = now;
      since = std::chrono::steady_clock::now();
    } else if (!buffer_->device_alive() || std::chrono::steady_clock::now() - since > kWatchdog) {
      stalled_ = true;
      stalled_at_ = now;
      stalled_since_ = std::chrono::steady_clock::now();
      written_at_stall_ = written_;
      return false;
    }
  }
  return true;
}

// While the cursor stands still on a device that still counts as playing
// (a server that keeps the device waiting), the writer keeps real time by
// the monotonic clock: the emulation neither races nor hangs.
void DSound::hold_by_clock() {
  if (!buffer_->device_alive()) return;
  const auto due = stalled_since_ + std::chrono::nanoseconds(static_cast<std::int64_t>(
                                        static_cast<double>(written_ - written_at_stall_) * 1e9 / rate_));
  std::this_thread::sleep_until(std::min(due, std::chrono::steady_clock::now() + kLook));
}

// After an underrun the ring restarts where the next block is due with the
// writer's usual lead, the blocks before it silent: with two buffers pacing
// one emulation, a buffer that restarted at the cursor itself could never
// win its lead back while the other holds the emulation, and ran dry from
// then on.
unsigned DSound::restart_ahead() const { return std::min(lead_ / block_frames_, SoundRing::kBlocks - 1); }

// Waits until the play cursor moves on far enough to free a block; the
// block is dropped instead where pace_to gives up.
bool DSound::wait_for_room(unsigned block_bytes) {
  if (!pace_to(0)) return false;
  while (true) {
    const std::uint64_t cursor = buffer_->cursor() / block_bytes;
    if (cursor != ring_.last_play() && ring_.cursor_at(cursor, restart_ahead())) return true;
    if (!ring_.full()) return true;
    if (!pace_to((ring_.last_play() + 1) * block_bytes)) return false;
  }
}

void DSound::use_silent_device() { silent_device = true; }
