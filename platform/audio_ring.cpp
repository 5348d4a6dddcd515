#include "platform/audio_ring.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio_reopen.h"
#include "platform/audio_system.h"

namespace {

constexpr unsigned kFrameBytes = 4;

// A device period near 5 ms: short periods keep the device's read position
// close behind its play cursor. The server's own buffer, not the period, is
// what rides out a late period (see AudioSystem).
std::uint16_t device_period(unsigned rate) {
  unsigned frames = 64;
  while (frames * 200 < rate && frames < 8192) frames *= 2;
  return static_cast<std::uint16_t>(frames);
}

std::atomic<std::uint64_t> short_periods_of_all{0};
std::atomic<std::uint64_t> periods_of_all{0};

std::int64_t now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

bool AudioRing::open(unsigned rate, unsigned bytes) {
  close();
  if (rate == 0 || bytes < kFrameBytes || bytes % kFrameBytes != 0 || rate > 0x7FFFFFFF) return false;
  ring_.reset(bytes);
  clock_.set_rate(rate);
  clock_.restart(0);
  rate_ = rate;
  playing_ = false;
  state_ = State::Playing;
  AudioReopener& reopener = AudioReopener::instance();
  if (!reopener.open(this)) return false;
  // A ring opened as lost finds no back end running: the delay is the one
  // the back end its device will open on keeps.
  device_delay_ =
      static_cast<unsigned>(std::uint64_t{AudioSystem::server_buffer_ms(reopener.driver().c_str())} * rate / 1000);
  open_ = true;
  std::lock_guard lock(device_mutex_);
  if (state_ == State::Playing) SDL_PauseAudioDevice(device_, 0);
  return true;
}

bool AudioRing::open_device() {
  SDL_AudioSpec want{};
  want.freq = static_cast<int>(rate_);
  want.format = AUDIO_S16LSB;
  want.channels = 2;
  want.samples = device_period(rate_);
  want.callback = &AudioRing::feed;
  want.userdata = this;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the hardware wants, so the
  // frames are always taken at `rate`.
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) return false;
  {
    std::lock_guard lock(clock_mutex_);
    // A server asks for a few periods at once.
    clock_.set_slack(4u * have.samples);
  }
  std::lock_guard lock(device_mutex_);
  device_ = device;
  return true;
}

void AudioRing::close() {
  if (open_) AudioReopener::instance().close(this);
  open_ = false;
  playing_ = false;
}

std::uint64_t AudioRing::cursor() {
  std::lock_guard device_lock(device_mutex_);
  if (state_ != State::Playing) return 0;
  std::lock_guard lock(clock_mutex_);
  return clock_.cursor(now_ns()) * kFrameBytes;
}

std::uint64_t AudioRing::taken() {
  std::lock_guard device_lock(device_mutex_);
  if (state_ != State::Playing) return 0;
  std::lock_guard lock(clock_mutex_);
  return clock_.taken_end() * kFrameBytes;
}

void AudioRing::set_play_cursor(unsigned offset) {
  std::lock_guard device_lock(device_mutex_);
  if (state_ != State::Playing) return;
  SDL_LockAudioDevice(device_);
  ring_.set_read_position(offset);
  {
    std::lock_guard lock(clock_mutex_);
    clock_.restart(ring_.taken() / kFrameBytes);
  }
  SDL_UnlockAudioDevice(device_);
}

void AudioRing::wait_for_cursor(std::uint64_t target, std::chrono::milliseconds timeout) {
  if (!device_alive()) return;
  // The period count is read first, so a period taken meanwhile ends the wait.
  std::unique_lock lock(progress_mutex_);
  const std::uint64_t seen = progress_count_;
  lock.unlock();
  std::unique_lock clock_lock(clock_mutex_);
  const std::uint64_t now = clock_.cursor(now_ns()), end = clock_.taken_end();
  clock_lock.unlock();
  const std::uint64_t frame = (target + kFrameBytes - 1) / kFrameBytes;
  if (now >= frame) return;
  lock.lock();
  const auto next_period = [&] { return progress_count_ != seen; };
  // Beyond what the device has taken the cursor moves only with its next period.
  if (frame > end) {
    progress_.wait_for(lock, timeout, next_period);
    return;
  }
  const std::chrono::nanoseconds due(static_cast<std::int64_t>(static_cast<double>(frame - now) * 1e9 / rate_));
  progress_.wait_for(lock, std::min<std::chrono::nanoseconds>(due, timeout), next_period);
}

void AudioRing::write(unsigned offset, const void* data, unsigned bytes) {
  std::lock_guard device_lock(device_mutex_);
  if (state_ != State::Playing) return;
  SDL_LockAudioDevice(device_);
  ring_.write(offset, data, bytes);
  SDL_UnlockAudioDevice(device_);
}

void AudioRing::fill_silence() {
  std::lock_guard device_lock(device_mutex_);
  if (state_ != State::Playing) return;
  SDL_LockAudioDevice(device_);
  ring_.fill_silence();
  SDL_UnlockAudioDevice(device_);
}

void AudioRing::set_attenuation(int hundredths_db) {
  hundredths_db = std::clamp(hundredths_db, -10000, 0);
  const double gain = hundredths_db <= -10000 ? 0.0 : std::pow(10.0, hundredths_db / 2000.0);
  gain_.store(static_cast<std::int32_t>(std::lround(gain * 65536.0)), std::memory_order_release);
}

std::uint64_t AudioRing::all_short_periods() { return short_periods_of_all.load(std::memory_order_acquire); }
std::uint64_t AudioRing::all_periods() { return periods_of_all.load(std::memory_order_acquire); }

// SDL reports a device it lost (SDL_AUDIODEVICEREMOVED, a failed write, a
// server that ended) as no longer playing.
bool AudioRing::device_alive() const {
  std::lock_guard lock(device_mutex_);
  return open_ && state_ == State::Playing && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_PLAYING;
}

bool AudioRing::reopen() {
  if (!open_) return false;
  std::unique_lock lock(device_mutex_);
  if (state_ == State::Playing) {
    state_ = State::Lost;
    lock.unlock();
    AudioReopener::instance().lost();
    return false;
  }
  if (state_ == State::Lost) return false;
  // The old device is closed and the new one paused: no device thread takes
  // frames from the ring now.
  ring_.fill_silence();
  ring_.set_read_position(0);
  {
    std::lock_guard clock_lock(clock_mutex_);
    clock_.restart(0);
  }
  state_ = State::Playing;
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

bool AudioRing::mark_lost_if_dead() {
  std::lock_guard lock(device_mutex_);
  if (state_ != State::Lost && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED) state_ = State::Lost;
  return state_ == State::Lost;
}

void AudioRing::mark_lost() {
  std::lock_guard lock(device_mutex_);
  state_ = State::Lost;
}

void AudioRing::close_device() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  device_ = 0;
}

bool AudioRing::reopen_lost_device() {
  if (device_ == 0 && !open_device()) return false;
  std::lock_guard lock(device_mutex_);
  state_ = State::Reopened;
  return true;
}

void AudioRing::feed(void* self, std::uint8_t* stream, int len) {
  static_cast<AudioRing*>(self)->fill_stream(stream, static_cast<unsigned>(len));
}

// Runs on the device thread with the device lock held.
void AudioRing::fill_stream(std::uint8_t* stream, unsigned len) {
  if (!playing_.load(std::memory_order_acquire)) {
    std::memset(stream, 0, len);
    return;
  }
  const std::uint64_t start = ring_.taken() / kFrameBytes;
  if (ring_.take(stream, len, gain_.load(std::memory_order_relaxed))) {
    short_periods_.fetch_add(1, std::memory_order_release);
    short_periods_of_all.fetch_add(1, std::memory_order_release);
  }
  periods_.fetch_add(1, std::memory_order_release);
  periods_of_all.fetch_add(1, std::memory_order_release);
  {
    std::lock_guard lock(clock_mutex_);
    clock_.period(now_ns(), start, len / kFrameBytes);
  }
  {
    std::lock_guard lock(progress_mutex_);
    ++progress_count_;
  }
  progress_.notify_all();
}
