#include "platform/audio_ring.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio_backend.h"

namespace {

constexpr unsigned kFrameBytes = 4;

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
  device_delay_ = 0;
  {
    std::lock_guard lock(device_mutex_);
    state_ = State::Playing;
  }
  registration_.emplace(*this);
  open_ = true;
  start_device(std::unique_lock(device_mutex_));
  return true;
}

// Under the lock, so the reopener cannot take the device in between: the one
// unpaused is the ring's own, never a new one it opened in its place.
void AudioRing::start_device(const std::unique_lock<std::mutex>&) {
  if (state_ == State::Playing && device_ != 0) SDL_PauseAudioDevice(device_, 0);
}

bool AudioRing::open_device() {
  SDL_AudioSpec want{};
  want.freq = static_cast<int>(rate_);
  want.format = AUDIO_S16LSB;
  want.channels = 2;
  const char* driver = SDL_GetCurrentAudioDriver();
  const StreamShape shape = audio_backend::stream_shape(driver != nullptr ? driver : "", rate_);
  want.samples = static_cast<std::uint16_t>(shape.period);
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
  device_delay_ = shape.held;
  std::lock_guard lock(device_mutex_);
  device_ = device;
  return true;
}

void AudioRing::close() {
  registration_.reset();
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
  std::lock_guard ring_lock(ring_mutex_);
  ring_.set_read_position(offset);
  std::lock_guard lock(clock_mutex_);
  clock_.restart(ring_.taken() / kFrameBytes);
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
  std::lock_guard lock(ring_mutex_);
  ring_.write(offset, data, bytes);
}

void AudioRing::fill_silence() {
  std::lock_guard device_lock(device_mutex_);
  if (state_ != State::Playing) return;
  std::lock_guard lock(ring_mutex_);
  ring_.fill_silence();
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

void AudioRing::drop_device() {
  if (!open_) return;
  std::unique_lock lock(device_mutex_);
  if (state_ != State::Playing) return;
  state_ = State::Lost;
  lock.unlock();
  AudioReopener::instance().lost();
}

bool AudioRing::take_new_device() {
  if (!open_) return false;
  std::unique_lock lock(device_mutex_);
  if (state_ != State::Reopened) return false;
  {
    // The new device is paused: it takes nothing from the ring until it is
    // started below.
    std::lock_guard ring_lock(ring_mutex_);
    ring_.fill_silence();
    ring_.set_read_position(0);
    std::lock_guard clock_lock(clock_mutex_);
    clock_.restart(0);
  }
  state_ = State::Playing;
  start_device(lock);
  return true;
}

bool AudioRing::mark_lost_if_dead() {
  std::lock_guard lock(device_mutex_);
  if (state_ == State::Playing && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED) state_ = State::Lost;
  return state_ == State::Lost;
}

void AudioRing::mark_lost() {
  std::lock_guard lock(device_mutex_);
  state_ = State::Lost;
}

void AudioRing::close_device() {
  std::unique_lock lock(device_mutex_);
  const SDL_AudioDeviceID device = device_;
  device_ = 0;
  lock.unlock();
  if (device != 0) SDL_CloseAudioDevice(device);
}

bool AudioRing::reopen_lost_device() {
  if (!open_device()) return false;
  std::lock_guard lock(device_mutex_);
  state_ = State::Reopened;
  return true;
}

void AudioRing::feed(void* self, std::uint8_t* stream, int len) {
  static_cast<AudioRing*>(self)->fill_stream(stream, static_cast<unsigned>(len));
}

// Runs on the device thread, which holds SDL's device lock.
void AudioRing::fill_stream(std::uint8_t* stream, unsigned len) {
  // SDL raises the threads it makes for its devices; some back ends (its
  // PipeWire one) call back on a thread of their server's client library
  // instead, which busy processes then keep from its period.
  static thread_local const bool raised = SDL_SetThreadPriority(SDL_THREAD_PRIORITY_TIME_CRITICAL) == 0;
  static_cast<void>(raised);
  if (!playing_.load(std::memory_order_acquire)) {
    std::memset(stream, 0, len);
    return;
  }
  {
    std::lock_guard ring_lock(ring_mutex_);
    const std::uint64_t start = ring_.taken() / kFrameBytes;
    if (ring_.take(stream, len, gain_.load(std::memory_order_relaxed)))
      short_periods_of_all.fetch_add(1, std::memory_order_release);
    std::lock_guard lock(clock_mutex_);
    clock_.period(now_ns(), start, len / kFrameBytes);
  }
  periods_of_all.fetch_add(1, std::memory_order_release);
  {
    std::lock_guard lock(progress_mutex_);
    ++progress_count_;
  }
  progress_.notify_all();
}
