#include "host/dsound.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/audio_ring.h"

namespace {

constexpr unsigned kFrameBytes = 4;

// How long the cursor may stand still before the device counts as stuck:
// twice the ring, far beyond any device period.
constexpr std::chrono::nanoseconds kWatchdog = std::chrono::milliseconds(240);

// How long a stuck device may stand still before it counts as lost: a server
// that went away behind the back end's back (SDL's PipeWire one reports its
// device playing still) is given up after it. A device that opened less than
// kSettle ago is given longer: a new stream may take a little and then stand
// still for a second or two before its server plays it (measured on
// PulseAudio's null sink: up to 2 s).
constexpr std::chrono::nanoseconds kGiveUp = std::chrono::milliseconds(1500);
constexpr std::chrono::nanoseconds kSettle = std::chrono::seconds(4);

// The device wakes the writer whenever it takes a period; without a wake-up
// the writer still looks this often, so a device that stopped playing is
// noticed soon after.
constexpr std::chrono::milliseconds kLook{25};

// A device opened again is waited for only this long until it takes its
// first period: a new server may start the stream a second after it opened,
// and the writer would be held all that time.
constexpr std::chrono::milliseconds kFirstLook{5};

// Blocks whose sound lies ahead of the cursor when the writer goes on: the
// steady state of the block ring, 110 ms at 10 ms a block.
constexpr unsigned kLeadBlocks = SoundRing::kBlocks - 1;

// A writer that fell further behind than this (a stall of a second, a
// machine that slept) starts again where the device is, instead of running
// the emulation on to catch up what it missed.
constexpr unsigned kCatchUpBlocks = SoundRing::kBlocks;

// How long the writer must keep up before a block added to its lead is
// taken away again.
constexpr unsigned kCalmSeconds = 30;

// Looks at the cursor several times a block (1.25 ms at 10 ms a block), so a
// frame of the emulation is released within that of its sound falling due.
constexpr unsigned kPaceStepsPerBlock = 8;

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

// The sound service stays open across a re-creation: closed and opened
// again while the server is gone, it would find no back end, or one that
// plays nothing, in place of the one whose device is being opened again.
void DSound::create_buffer(unsigned long) {
  staging_.reset();
  buffer_.reset();
  const SoundGeometry g = sound_geometry(base_rate_, speed_, latency_);
  rate_ = g.rate;
  block_frames_ = g.block_frames;
  total_frames_ = g.total_frames;
  pace_step_ = std::max(block_frames_ / kPaceStepsPerBlock, 1u);
  if (block_frames_ > 0) staging_ = std::make_unique<std::uint32_t[]>(block_frames_);
  buffer_ = make_buffer();
  device_ = Device::Playing;
  opened_at_ = clock_.now();
  extra_blocks_ = 0;
  if (block_frames_ > 0 && buffer_->open(rate_, total_frames_ * kFrameBytes)) {
    set_lead();
    stand_in_.open(rate_, total_frames_ * kFrameBytes);
  }
  clear();
}

// What the device holds beyond the cursor counts towards the lead; what it
// leaves of the ring is room for the lead to grow.
void DSound::set_lead() {
  const unsigned wanted = kLeadBlocks * block_frames_, held = buffer_->device_delay();
  lead_ = held < wanted / 2 ? wanted - held : wanted / 2;
  max_extra_blocks_ = (wanted - lead_) / block_frames_;
  extra_blocks_ = std::min(extra_blocks_, max_extra_blocks_);
}

// A sound service that cannot start yet leaves the ring's device lost from
// the start: the clock paces, and the device is tried again.
std::unique_ptr<AudioBuffer> DSound::make_buffer() {
  if (make_buffer_) return make_buffer_();
  if (system_.open() && system_.plays_nothing()) return std::make_unique<ClockRing>();
  return std::make_unique<AudioRing>();
}

void DSound::release() {
  staging_.reset();
  buffer_.reset();
  system_.close();
}

void DSound::stop() {
  if (!has_buffer()) return;
  buffer_->stop();
  stand_in_.stop();
}

void DSound::play() {
  if (!has_buffer()) return;
  buffer_->play();
  if (away()) stand_in_.play();
}

void DSound::clear() {
  ring_.reset();
  underrun_block_ = ring_.filling_block();
  fill_ = 0;
  next_pace_ = pace_step_;
  if (staging_) std::memset(staging_.get(), 0, block_frames_ * sizeof(std::uint32_t));
  if (!has_buffer()) return;
  AudioBuffer& out = pacer();
  stop();
  out.set_play_cursor(0);
  out.fill_silence();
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
  if (++fill_ == next_pace_) {
    pace();
    next_pace_ += pace_step_;
  }
  if (fill_ < block_frames_) return;
  const unsigned block_bytes = block_frames_ * kFrameBytes;
  if (wait_for_room(block_bytes)) pacer().write(ring_.next_block() * block_bytes, staging_.get(), block_bytes);
  fill_ = 0;
  next_pace_ = pace_step_;
}

// Holds the writer until the newest frame is due no more than the lead
// ahead of the cursor.
void DSound::pace() {
  const std::uint64_t due = ring_.filling_block() * block_frames_ + fill_;
  if (due > lead()) pace_to((due - lead()) * kFrameBytes);
}

// Sleeps until the cursor reaches `target` (bytes, counted like the cursor).
// False, at once, without a buffer or with playback stopped, and when the
// device turns out lost or stuck: the clock paces from then on.
bool DSound::pace_to(std::uint64_t target) {
  if (!has_buffer()) return false;
  AudioBuffer& out = pacer();
  if (!out.playing()) return false;
  std::uint64_t seen = out.cursor();
  std::int64_t since = clock_.now();
  if (device_ == Device::Starting && seen != stuck_at_) device_ = Device::Playing;
  while (seen < target) {
    out.wait_for_cursor(target, device_ == Device::Starting ? kFirstLook : kLook);
    const std::uint64_t now = out.cursor();
    if (now != seen) {
      seen = now;
      since = clock_.now();
      if (device_ == Device::Starting) device_ = Device::Playing;
    } else if (!away()) {
      const bool alive = buffer_->device_alive();
      if (!alive || device_ == Device::Starting || clock_.now() - since > kWatchdog.count()) {
        go_away(alive ? Device::Stuck : Device::Lost);
        return false;
      }
    }
  }
  return true;
}

// The clock takes over at the pace the writer kept, the writer's lead ahead
// of it, so the emulation goes on without a hitch.
void DSound::go_away(Device why) {
  if (why == Device::Stuck) {
    stuck_at_ = buffer_->cursor();
    stuck_since_ = clock_.now();
  } else {
    buffer_->drop_device();
  }
  device_ = why;
  stand_in_.stop();
  restart_ring(stand_in_);
  if (buffer_->playing()) stand_in_.play();
}

// A stuck device is back once its cursor moves, and is given up once it
// stood still past the bound or reports itself lost; a given-up one is back
// once a new one plays, which counts as starting until its cursor moves.
// Either starts from silence, the writer's lead ahead.
bool DSound::come_back() {
  if (device_ == Device::Stuck) {
    const std::int64_t now = clock_.now();
    if (!buffer_->device_alive() || (now - stuck_since_ > kGiveUp.count() && now - opened_at_ > kSettle.count())) {
      device_ = Device::Lost;
      buffer_->drop_device();
      return false;
    }
    if (buffer_->cursor() == stuck_at_) return false;
    buffer_->fill_silence();
    device_ = Device::Playing;
  } else {
    if (!buffer_->take_new_device()) return false;
    // The new device's server may hold another share of the lead.
    set_lead();
    device_ = Device::Starting;
    opened_at_ = clock_.now();
  }
  restart_ring(*buffer_);
  stuck_at_ = buffer_->cursor();
  return true;
}

// Places the cursor and the filling block so that the newest frame made
// lies the lead ahead of the cursor: the pace goes on as it was.
void DSound::restart_ring(AudioBuffer& out) {
  const unsigned blocks = (lead() + block_frames_ - 1) / block_frames_;
  ring_.restart_at(blocks);
  underrun_block_ = blocks;
  out.set_play_cursor((blocks * block_frames_ + fill_ - lead()) * kFrameBytes);
}

// The lead grows by a block at each underrun, as far as the ring allows;
// consecutive dropped blocks are one underrun.
void DSound::note_underrun() {
  if (ring_.filling_block() > underrun_block_ + 1) extra_blocks_ = std::min(extra_blocks_ + 1, max_extra_blocks_);
  underrun_block_ = ring_.filling_block();
}

// Waits until the play cursor moves on far enough to free a block. A block
// whose turn has already passed is dropped.
bool DSound::wait_for_room(unsigned block_bytes) {
  if (!has_buffer()) return false;
  if (away())
    come_back();
  else if (!buffer_->device_alive())
    go_away(Device::Lost);
  if (!pace_to(0)) return false;
  AudioBuffer& out = pacer();
  const std::uint64_t first_free = (out.taken() + block_bytes - 1) / block_bytes;
  if (ring_.filling_block() < first_free) {
    note_underrun();
    if (first_free - ring_.filling_block() > kCatchUpBlocks) {
      ring_.restart_at(first_free);
    } else {
      ring_.skip();
      return false;
    }
  } else if (extra_blocks_ > 0 &&
             ring_.filling_block() - underrun_block_ > std::uint64_t{kCalmSeconds} * rate_ / block_frames_) {
    --extra_blocks_;
    underrun_block_ = ring_.filling_block();
  }
  while (ring_.full(out.cursor() / block_bytes))
    if (!pace_to((ring_.filling_block() + 1 - SoundRing::kBlocks) * block_bytes)) return false;
  return true;
}
