#include "platform/audio_reopen.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "platform/audio_ring.h"

namespace {

constexpr std::chrono::seconds kTryEvery{1};

}  // namespace

AudioReopener& AudioReopener::instance() {
  static auto* reopener = new AudioReopener;
  return *reopener;
}

bool AudioReopener::open(AudioRing* ring) {
  {
    std::lock_guard lock(mutex_);
    if (ring->open_device()) {
      if (const char* driver = SDL_GetCurrentAudioDriver()) driver_ = driver;
      rings_.push_back(ring);
      return true;
    }
    // No device while one is lost (the player re-created the buffers while
    // the server was gone): the ring is lost with the others and opens with
    // them. Without a loss there is no device at all.
    if (!reported_ && !pending_) return false;
    ring->mark_lost();
    rings_.push_back(ring);
  }
  lost();
  return true;
}

std::string AudioReopener::driver() {
  std::lock_guard lock(mutex_);
  return driver_;
}

void AudioReopener::close(AudioRing* ring) {
  std::unique_lock lock(mutex_);
  rings_.erase(std::remove(rings_.begin(), rings_.end(), ring), rings_.end());
  ring->close_device();
  if (!rings_.empty() || !thread_.joinable()) return;
  stopping_ = true;
  lock.unlock();
  wake_.notify_all();
  thread_.join();
  lock.lock();
  stopping_ = false;
  running_ = false;
}

void AudioReopener::lost() {
  pending_ = true;
  if (!running_.exchange(true)) start();
}

void AudioReopener::start() {
  std::lock_guard lock(mutex_);
  if (thread_.joinable()) thread_.join();  // a thread that found nothing more to do
  thread_ = std::thread(&AudioReopener::run, this);
}

void AudioReopener::run() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    pending_ = false;
    if (!try_reopen()) {
      wake_.wait_for(lock, kTryEvery, [this] { return stopping_; });
      continue;
    }
    running_ = false;
    // A ring lost after the look above started no thread of its own.
    if (!pending_ || running_.exchange(true)) return;
  }
}

bool AudioReopener::try_reopen() {
  std::vector<AudioRing*> lost;
  for (AudioRing* ring : rings_)
    if (ring->mark_lost_if_dead()) lost.push_back(ring);
  if (lost.empty()) return true;
  if (!reported_)
    std::fprintf(stderr, "Sound: the sound device was lost; the game goes on silently while it is tried again.\n");
  reported_ = true;
  for (AudioRing* ring : lost) ring->close_device();
  // Restarting the back end closes every device: only when none plays.
  if (lost.size() == rings_.size() && !driver_.empty() && SDL_AudioInit(driver_.c_str()) != 0) return false;
  bool all = true;
  for (AudioRing* ring : lost) all &= ring->reopen_lost_device();
  if (!all) return false;
  std::fprintf(stderr, "Sound: the sound device is back.\n");
  reported_ = false;
  return true;
}
